#pragma once
// A debug coin button: a click asks for a rewarded ad, and the reward grants
// AddCoins coins through the wallet, reported as a gain like every other grant.

#include "engine/core/Component.h"

namespace qs {

class Test : public Behaviour<Test> {
    QS_COMPONENT(Test)
public:
    int AddCoins = 250;

    void AddCurrency();

protected:
    void Start() override;
};

} // namespace qs
