#pragma once
// The store's statement helpers, shared by its source files.

#include <sqlite3.h>

#include <string_view>

namespace qs {

// Resets a statement and drops its bindings when the call that stepped it returns, since the key
// is bound without a copy.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementScope() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* m_statement;
};

// An empty view may have no data pointer, which SQLite would bind as NULL instead of "".
inline void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

} // namespace qs
