#!/usr/bin/env bash
# The HUD and the pages at 9:19.5 (443 x 960 with a notch and a home bar) and
# at 3:4 (720 x 960 with rounded corners): the scripts beside this file, each
# picture named <page>-9x19.5.png or <page>-3x4.png. Needs a display (run it
# under Xvfb) and sqlite3 and python3; from the repository's root:
#   Xvfb :57 -screen 0 1200x2000x24 & DISPLAY=:57 docs/screenshots/scripts/shapes.sh
# BIN names the game (default build/bin/coinpusher); ONLY limits the shapes
# (9x19.5 or 3x4).
set -euo pipefail
bin=${BIN:-build/bin/coinpusher}
here=docs/screenshots/scripts
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

welcome() {
    printf 'wait 4\npress FirstEnterTip/btn_go\nwait 1\npress Vo_ReceiveCoinPanel/BtnCollect\nwait 3\nquit\n' \
        >"$work/welcome.txt"
    "$bin" --headless --fixed-dt 0.0166667 --data-dir "$1" ${2:+--seed "$2"} --script "$work/welcome.txt"
}
record() {  # DIR JSON-SET-ARGUMENTS
    sqlite3 "$1/prefs.sqlite" "UPDATE kv SET value=json_set(value,$2) WHERE key='Game_Key_Info'"
}

# Today's calendar signed, so that it does not open itself over the pictures.
signed_today() {
    sqlite3 "$1/prefs.sqlite" "INSERT OR REPLACE INTO kv VALUES
        ('Qm_DailyInfoDateTime_Now',1,date('now','localtime')),('Qm_DailyInfoDateTime_Day',2,1)"
}

# Runs SCRIPT in the shape's window on DATA with the extra arguments, keeping
# the pictures named in KEEP (space-separated base names, NAME:SAVED-AS to
# save one under another name) under the shape's names; the script's other
# pictures are dropped.
shoot() {  # SHAPE DATA SCRIPT KEEP ARGS...
    local shape=$1 data=$2 script=$3 keep=$4
    shift 4
    local size insets
    case $shape in
        9x19.5) size=443x960 insets=0,47,0,34 ;;
        3x4) size=720x960 insets=0,24,0,20 ;;
    esac
    rm -rf "$work/shots" && mkdir -p "$work/shots"
    sed "s#^screenshot \(docs/screenshots\|/tmp\)/#screenshot $work/shots/#; s#^dump .*/#dump $work/shots/#" \
        "$script" >"$work/run.txt"
    "$bin" --window-size "$size" --safe-area "$insets" --data-dir "$data" "$@" --script "$work/run.txt"
    for name in $keep; do
        cp "$work/shots/${name%%:*}.png" "$out/${name##*:}-$shape.png"
        echo "$out/${name##*:}-$shape.png"
    done
}

for shape in ${ONLY:-9x19.5 3x4}; do
    shoot "$shape" "$(mktemp -d -p "$work")" "$out/menu-pages.script" "menu offer-bubble boost" \
        --seconds 60 --seed 3 --fixed-dt 0.0166667
    shoot "$shape" "$(mktemp -d -p "$work")" "$here/daily-and-shop.txt" \
        "daily-calendar daily-reward shop" --seconds 60
    shoot "$shape" "$(mktemp -d -p "$work")" "$here/daily-claimed.txt" "daily-badge daily-claimed" \
        --seconds 60
    shoot "$shape" "$(mktemp -d -p "$work")" "$here/shop-power-up.txt" "shop-power-up" --seconds 60
    shoot "$shape" "$(mktemp -d -p "$work")" "$here/language-list.txt" "language-list" \
        --seconds 40 --language Hindi
    shoot "$shape" "$(mktemp -d -p "$work")" "$here/odds.txt" "odds" --seconds 40 --seed 3

    # The HUD on a played-in record.
    d=$(mktemp -d -p "$work")
    welcome "$d" 5
    printf 'wait 5\nscreenshot docs/screenshots/hud.png\nquit\n' >"$work/hud.txt"
    shoot "$shape" "$d" "$work/hud.txt" "hud" --seconds 30

    # The scratch cards and the wheel need tickets.
    d=$(mktemp -d -p "$work")
    "$bin" --headless --fixed-dt 0.0166667 --data-dir "$d" --coins 500 --seconds 3
    record "$d" "'\$.ScratchCardCount',3,'\$.SpinWheelCount',2,'\$.CashAmount',12.5,'\$.GuideIndex',4"
    signed_today "$d"
    cp -r "$d" "$d-wheel"
    # At 3:4 the silver is narrower than the frame's width: the swipes start on it.
    awk '$1 == "drag" { $2 = int(300 + ($2 - 120) * 4 / 7); $4 = int(300 + ($4 - 120) * 4 / 7) } 1' \
        "$here/scratch-card.txt" >"$work/scratch-narrow.txt"
    scratch=$here/scratch-card.txt
    [ "$shape" = 3x4 ] && scratch=$work/scratch-narrow.txt
    shoot "$shape" "$d" "$scratch" "scratch-half:scratch" --seconds 60 --seed 1
    shoot "$shape" "$d-wheel" "$here/spin-wheel.txt" "wheel-mid-spin:wheel" --seconds 60 --seed 3

    # The level-up, one experience point short of level 3.
    d=$(mktemp -d -p "$work")
    welcome "$d"
    record "$d" "'\$.Level',2,'\$.Xp',47.0,'\$.GuideIndex',4"
    signed_today "$d"
    shoot "$shape" "$d" "$here/level-up.txt" "level-up" --seconds 60 --seed 3 --fixed-dt 0.0166667

    # The flip cards, opened by a chip just past the tray's front edge.
    d=$(mktemp -d -p "$work")
    welcome "$d" 5
    python3 "$here/flip-card-chip.py" "$d" 10
    shoot "$shape" "$d" "$here/flip-cards.txt" "flip-cards-chest-opening flip-cards-prizes" \
        --seconds 40
done
