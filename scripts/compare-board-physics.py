#!/usr/bin/env python3
"""Plays the same seeded autoplays on the board as it rests now and on the classic board
("board_physics": "classic"), and prints what each pays per coin dropped, with the paired
difference and its standard error. One seed's figures swing by a third with a jackpot won or
not, so a few per cent needs dozens of seeds.

  scripts/compare-board-physics.py --seeds 1-48 --seconds 360 --jobs 15
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_seeds(text):
    first, _, last = text.partition("-")
    try:
        a, b = int(first), int(last or first)
    except ValueError:
        raise argparse.ArgumentTypeError(f"seeds must be N or N-M, not {text!r}")
    if a < 0 or b < a:
        raise argparse.ArgumentTypeError(f"seeds must be N or N-M with N <= M, not {text!r}")
    return list(range(a, b + 1))


def play(game, seed, seconds, classic, extra):
    with tempfile.TemporaryDirectory(prefix="cp-compare-") as folder:
        settings = {
            # Nothing to reach: an answer would change the game, a slow one the run's time.
            "config_base_url": "http://127.0.0.1:9/",
            "country_url": "http://127.0.0.1:9/country",
        }
        if classic:
            settings["board_physics"] = "classic"
        path = os.path.join(folder, "settings.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(settings, f)
        args = [game, "--headless", "--fixed-dt", "0.0166667", "--seconds", str(seconds),
                "--autoplay", "--coins", "1000", "--stats", "--seed", str(seed),
                "--settings", path, "--data-dir", os.path.join(folder, "data")] + extra
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"seed {seed}: the game exited with {run.returncode}: "
                               f"{run.stderr.strip()[-400:]}")
        return json.loads(run.stdout.splitlines()[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", type=parse_seeds, default=parse_seeds("1-48"))
    parser.add_argument("--seconds", type=float, default=360.0)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "coinpusher"))
    parser.add_argument("--fill", type=int, default=0, help="coins laid on the tray at start")
    opts = parser.parse_args()
    if not os.access(opts.game, os.X_OK):
        sys.exit(f"compare-board-physics: no game at {opts.game} (build it first)")
    if opts.seconds <= 0 or opts.jobs < 1:
        sys.exit("compare-board-physics: --seconds and --jobs must be positive")
    extra = ["--fill", str(opts.fill)] if opts.fill else []

    with ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        futures = {(seed, classic): pool.submit(play, opts.game, seed, opts.seconds, classic, extra)
                   for seed in opts.seeds for classic in (True, False)}
        try:
            runs = {key: f.result() for key, f in futures.items()}
        except RuntimeError as e:
            sys.exit(f"compare-board-physics: {e}")

    def per_coin(stats, key):
        return stats[key] / max(1, stats["coins_dropped"])

    print(f"{len(opts.seeds)} seeds, {opts.seconds:g} s each")
    print(f"{'per coin dropped':<26}{'classic':>10}{'now':>10}{'ratio':>8}{'paired diff':>14}{'se':>8}")
    for label, key in (("won at the front", "pieces_won"), ("lost at the sides", "pieces_lost")):
        totals = []
        for classic in (True, False):
            dropped = sum(runs[(s, classic)]["coins_dropped"] for s in opts.seeds)
            totals.append(sum(runs[(s, classic)][key] for s in opts.seeds) / max(1, dropped))
        diffs = [per_coin(runs[(s, False)], key) - per_coin(runs[(s, True)], key)
                 for s in opts.seeds]
        se = statistics.stdev(diffs) / math.sqrt(len(diffs)) if len(diffs) > 1 else float("nan")
        ratio = totals[1] / totals[0] if totals[0] else float("nan")
        print(f"{label:<26}{totals[0]:>10.3f}{totals[1]:>10.3f}{ratio:>8.2f}"
              f"{statistics.mean(diffs):>+14.3f}{se:>8.3f}")
    for label, key in (("left on the tray", "pieces_on_tray"), ("coins at the end", "coins")):
        means = [statistics.mean(runs[(s, classic)][key] for s in opts.seeds)
                 for classic in (True, False)]
        print(f"{label:<26}{means[0]:>10.1f}{means[1]:>10.1f}")


if __name__ == "__main__":
    main()
