#!/bin/sh
# bot_wins.sh GAME SCENE NEED SEED...: the bot plays the scene once per seed; passes when it wins
# at least NEED of them.
game=$1 scene=$2 need=$3
shift 3
won=0
for seed in "$@"; do
    line=$("$game" --bot --scene "$scene" --seed "$seed" 2>/dev/null | tail -n 1)
    echo "$line"
    case "$line" in *": won "*) won=$((won + 1)) ;; esac
done
echo "won $won of $#, needs $need"
[ "$won" -ge "$need" ]
