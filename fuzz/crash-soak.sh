#!/bin/bash
# Kills the headless game with SIGKILL at random moments and checks, after
# every kill, that what it left on disk is whole:
#   - the store passes SQLite's PRAGMA integrity_check;
#   - "Game_Key_Info" is a text that parses as a JSON object with every
#     member of the save record;
#   - nothing was set aside (no ".unreadable" key, no moved-aside store);
#   - the level never goes down, and once the player has progressed the
#     record never falls back to first-run values;
#   - "Player_Meter" is there whenever the record is, parses, never counts
#     fewer dropped coins than before, and accounts for the balance exactly
#     (coins = every credit - coins dropped, from a first run on), since it
#     is committed together with the record.
#   fuzz/crash-soak.sh [KILLS] [FOLDERS]   (default 1000 kills over 4 folders)
# Each folder is one player's data folder, played and killed over and over;
# the folders run side by side. Needs python3. Set COINPUSHER to use another
# binary than build/bin/coinpusher. Prints the counts at the end and exits
# non-zero on any failure; the folders of failures are kept. Not part of CI.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
game=${COINPUSHER:-$root/build/bin/coinpusher}
kills=${1:-1000}
folders=${2:-4}
[ -x "$game" ] || { echo "crash-soak: no game at $game (build first)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "crash-soak: needs python3" >&2; exit 2; }
case "$kills$folders" in *[!0-9]*) echo "usage: $0 [KILLS] [FOLDERS]" >&2; exit 2 ;; esac
[ "$folders" -ge 1 ] || folders=1

work=$(mktemp -d /tmp/coinpusher-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
rounds=$(( (kills + folders - 1) / folders ))

# Checks one data folder after a kill; prints one word: ok, or the failure.
check() {
    python3 - "$1" "$2" <<'EOF'
import json, os, sqlite3, sys
folder, state_path = sys.argv[1], sys.argv[2]
members = ["GuideIndex", "IsOutOfCoinTip", "Level", "Xp", "DropAmount", "Timer", "CoinAmount",
           "CashAmount", "PropProgress", "HammerCount", "BombCount", "ShakeCount", "FlipCardCount",
           "ScratchCardCount", "SpinWheelCount", "QuestIndex", "QuestTarget", "QuestProgress",
           "QuestTime", "OnlineTime", "CollectTime", "QuestInfos", "CoinInfos",
           "LevelUpCoinAmount"]
credits = ["front", "features", "bonus_games", "videos", "calendar", "shop", "quests",
           "level_up", "offline", "regen", "gift"]
state = {"level": 0, "progressed": False, "seen": False, "dropped": 0}
if os.path.exists(state_path):
    state = json.load(open(state_path))
def done(word):
    json.dump(state, open(state_path, "w"))
    print(word)
    sys.exit(0)
names = os.listdir(folder)
if any(".damaged-" in n or ".foreign-" in n for n in names):
    done("set-aside-store")
db_path = os.path.join(folder, "prefs.sqlite")
if not os.path.exists(db_path):
    done("no-store" if state["seen"] else "ok")
try:
    # Read-only, so that the check neither checkpoints nor deletes the log.
    db = sqlite3.connect("file:" + db_path + "?mode=ro", uri=True)
    if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
        done("integrity")
    if db.execute("SELECT count(*) FROM kv WHERE key LIKE '%.unreadable%'").fetchone()[0]:
        done("unreadable-kept")
    row = db.execute("SELECT type, value FROM kv WHERE key = 'Game_Key_Info'").fetchone()
    meter_row = db.execute("SELECT type, value FROM kv WHERE key = 'Player_Meter'").fetchone()
except sqlite3.Error as e:
    done("sqlite:" + str(e).replace(" ", "_"))
if row is None:
    done("record-lost" if state["seen"] else "ok")
if row[0] != 1 or not isinstance(row[1], (str, bytes)):
    done("record-type")
try:
    record = json.loads(row[1])
except ValueError:
    done("record-json")
if not isinstance(record, dict) or any(m not in record for m in members):
    done("record-members")
first_run = (record["Level"] == 1 and record["Xp"] == 0 and record["CoinAmount"] == 0
             and record["CashAmount"] == 0 and record["GuideIndex"] == 0)
if record["Level"] < state["level"]:
    done("level-fell")
if state["progressed"] and first_run:
    done("first-run-again")
if meter_row is None:
    done("meter-lost")
try:
    meter = json.loads(meter_row[1])
    all_time = meter["all"]
    dropped = all_time["dropped"]
    credited = sum(all_time[c] for c in credits)
except (ValueError, KeyError, TypeError):
    done("meter-json")
if dropped < state.get("dropped", 0):
    done("meter-fell")
if record["CoinAmount"] != credited - dropped:
    done("meter-off-balance")
state["dropped"] = dropped
state["seen"] = True
state["level"] = record["Level"]
state["progressed"] = state["progressed"] or not first_run
done("ok")
EOF
}

# One folder's rounds: start, wait a random moment, SIGKILL, check.
soak() {
    local n=$1 dir="$work/folder$1" log="$work/results$1"
    mkdir -p "$dir"
    : >"$log"
    for ((round = 1; round <= rounds; round++)); do
        "$game" --headless --fixed-dt 0.0166667 --seconds 100000 --autoplay \
            --seed $((n * 100000 + round)) --data-dir "$dir" >/dev/null 2>>"$work/stderr$n" &
        local pid=$!
        # 0.05 s to 3 s: from the store's opening to well into play.
        sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.05 + (r / 32767) * 2.95 }')"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        local verdict
        verdict=$(check "$dir" "$work/state$n")
        echo "$verdict" >>"$log"
        if [ "$verdict" != ok ]; then
            cp -a "$dir" "/tmp/coinpusher-soak-failure-$n-$round" 2>/dev/null
        fi
    done
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["level"])' \
        "$work/state$n" >"$work/level$n" 2>/dev/null
}

start=$(date +%s)
for ((f = 1; f <= folders; f++)); do
    soak "$f" &
done
wait
elapsed=$(( $(date +%s) - start ))

total=$(cat "$work"/results* | wc -l)
ok=$(cat "$work"/results* | grep -c '^ok$')
failed=$((total - ok))
levels=$(cat "$work"/level* 2>/dev/null | tr '\n' ' ')
echo "crash soak: $total kills over $folders folders in ${elapsed} s"
echo "  checks passed: $ok"
echo "  failures:      $failed"
if [ "$failed" -gt 0 ]; then
    cat "$work"/results* | grep -v '^ok$' | sort | uniq -c | sed 's/^/    /'
    echo "  failed folders kept as /tmp/coinpusher-soak-failure-*"
fi
echo "  level reached per folder: $levels"
[ "$failed" -eq 0 ]
