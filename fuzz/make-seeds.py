#!/usr/bin/env python3
"""Writes the binary seed inputs of the fuzz targets (stores and sound files)
into fuzz/seeds/. The text seeds are kept by hand beside them. Run again
after changing a format; the output is the same every time."""
import json
import os
import shutil
import sqlite3
import struct
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
APP_ID = 0x436F696E

RECORD = {
    "GuideIndex": 3, "IsOutOfCoinTip": False, "Level": 4, "Xp": 12.5, "DropAmount": 7,
    "Timer": 30, "CoinAmount": 120, "CashAmount": 1.25, "PropProgress": 2, "HammerCount": 1,
    "BombCount": 1, "ShakeCount": 1, "FlipCardCount": 0, "ScratchCardCount": 1,
    "SpinWheelCount": 0, "QuestIndex": 0, "QuestTarget": 10, "QuestProgress": 3,
    "QuestTime": "2024-03-10T08:00:00+01:00", "OnlineTime": "2024-03-10T09:30:00.5+01:00",
    "CollectTime": "2024-03-09T23:59:59+01:00",
    "QuestInfos": [{"Level": 1, "Count": [1, 0, 2], "IsCollect": [False] * 10,
                    "IsDrop": [True] + [False] * 9, "IsFree": False}],
    "CoinInfos": [{"Type": "Coin", "Index": 0, "PosX": 0.5, "PosY": 0.1, "PosZ": -1.0,
                   "RotationX": 90.0, "RotationY": 0.0, "RotationZ": 0.0, "Scale": 1.0,
                   "isCoinRo": False, "isFriction": True}],
}
METER = {"version": 1, "all": {"dropped": 40, "front": 30, "gift": 20},
         "days": [{"day": "2024-03-09", "dropped": 10, "front": 8},
                  {"day": "2024-03-10", "dropped": 30, "front": 22, "gift": 20}]}


def write(target, name, data):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def store_input(db=None, wal=None, journal=None):
    present = (db is not None) | (wal is not None) << 1 | (journal is not None) << 2
    db, wal, journal = db or b"", wal or b"", journal or b""
    return bytes([present]) + struct.pack("<II", len(db), len(wal)) + db + wal + journal


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def ours(db, rows):
    db.execute("PRAGMA application_id=%d" % APP_ID)
    db.execute("PRAGMA user_version=1")
    db.execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, "
               "type INTEGER NOT NULL, value)")
    db.executemany("INSERT OR REPLACE INTO kv VALUES(?, ?, ?)", rows)


def stores():
    rows = [("Game_Key_Info", 1, json.dumps(RECORD)), ("Player_Meter", 1, json.dumps(METER)),
            ("Qm_DailyInfoDateTime_Now", 1, "2024-03-10"), ("Qm_DailyInfoDateTime_Day", 2, 3),
            ("Music", 3, 0.5)]
    tmp = tempfile.mkdtemp()
    try:
        path = os.path.join(tmp, "prefs.sqlite")

        # A clean store, checkpointed: the database file alone.
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA page_size=512")
        db.execute("PRAGMA journal_mode=WAL")
        ours(db, rows)
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        clean = read(path)
        db.close()
        write("fuzz_store_open", "clean", store_input(db=clean))

        # Commits still in the log: the database file with its log, and the
        # log beside a damaged database file.
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA wal_autocheckpoint=0")
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("UPDATE kv SET value = value WHERE key = 'Game_Key_Info'")
        db.execute("INSERT OR REPLACE INTO kv VALUES('Qm_DailyInfoUnpaid_Day', 2, 4)")
        logged = read(path + "-wal")
        write("fuzz_store_open", "with-log", store_input(db=clean, wal=logged))
        write("fuzz_store_open", "log-only-header",
              store_input(db=b"\0" * len(clean), wal=logged))
        write("fuzz_store_open", "empty-db-with-log", store_input(db=b"", wal=logged))
        write("fuzz_store_open", "log-without-db", store_input(wal=logged))
        db.close()
        for c in ("", "-wal", "-shm", "-journal"):
            if os.path.exists(path + c):
                os.remove(path + c)

        # A rollback journal left by a crash in the middle of a commit.
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA page_size=512")
        db.execute("PRAGMA journal_mode=DELETE")
        ours(db, rows)
        before = read(path)
        db.execute("PRAGMA cache_size=1")
        db.execute("BEGIN")
        db.executemany("INSERT OR REPLACE INTO kv VALUES(?, 1, ?)",
                       [("filler%d" % i, "x" * 300) for i in range(8)])
        write("fuzz_store_open", "hot-journal",
              store_input(db=read(path), journal=read(path + "-journal")))
        db.execute("ROLLBACK")
        db.close()
        write("fuzz_store_open", "rollback-journal", store_input(db=before))
        os.remove(path)

        # Another program's database.
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA page_size=512")
        db.execute("CREATE TABLE notes(text)")
        db.execute("INSERT INTO notes VALUES('hello')")
        db.close()
        write("fuzz_store_open", "foreign", store_input(db=read(path)))
        write("fuzz_store_open", "not-sqlite", store_input(db=b"SQLite format 2\0" + b"\1" * 200))
        write("fuzz_store_open", "nothing", store_input())
    finally:
        shutil.rmtree(tmp)


def wav(channels, rate, samples, extra=b""):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra + \
        b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sounds():
    write("fuzz_wav", "mono", wav(1, 22050, [0, 1000, -1000, 32767, -32768]))
    write("fuzz_wav", "stereo", wav(2, 44100, [1, -1, 2, -2]))
    write("fuzz_wav", "odd-chunk", wav(1, 8000, [5, 6], extra=b"LIST\x03\0\0\0abc\0"))
    ext = struct.pack("<HHIIHHHHIH14s", 0xFFFE, 2, 48000, 192000, 4, 16, 22, 16, 3, 1,
                      b"\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71")
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(ext)) + ext + b"data" + \
        struct.pack("<I", 4) + b"\1\0\2\0"
    write("fuzz_wav", "extensible", b"RIFF" + struct.pack("<I", len(body)) + body)


def texts():
    write("fuzz_save_record", "record.json", json.dumps(RECORD).encode())
    write("fuzz_meter", "meter.json", json.dumps(METER).encode())


if __name__ == "__main__":
    stores()
    sounds()
    texts()
