"""Puts a flip-card chip just past the tray's front edge in a stored board,
so that the next start wins it at once. Optional second argument: the cash."""
import json
import sqlite3
import sys

store = sqlite3.connect(sys.argv[1] + "/prefs.sqlite")
record = json.loads(store.execute("select value from kv where key='Game_Key_Info'").fetchone()[0])
record["CoinInfos"].append({"Type": "Vo_ChipFlipCards", "Index": 0, "PosX": -14.0, "PosY": 0.2,
                            "PosZ": -2.2, "RotationX": 0, "RotationY": 0, "RotationZ": 0,
                            "Scale": 1.0, "isCoinRo": False, "isFriction": False})
if len(sys.argv) > 2:
    record["CashAmount"] = float(sys.argv[2])
store.execute("update kv set value=? where key='Game_Key_Info'", (json.dumps(record),))
store.commit()
