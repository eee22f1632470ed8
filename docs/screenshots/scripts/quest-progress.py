"""Gives a stored record the collection progress the quest pictures show:
item 1 at level 2 with 5, 6 and 5 pieces (its free piece used), item 2 at
level 1 with 3, 1 and 2, item 3 at level 3 with its 40 coins waiting, item 5
finished, a Wall chips quest at 1/3, 240 coins and 3.50 cash."""
import json
import sqlite3
import sys


def item(level, counts, waiting=None, free=False):
    collect = [False] * 10
    if waiting is not None:
        collect[waiting] = True
    return {"Level": level, "Count": counts, "IsCollect": collect, "IsDrop": [False] * 10,
            "IsFree": free}


store = sqlite3.connect(sys.argv[1] + "/prefs.sqlite")
record = json.loads(store.execute("select value from kv where key='Game_Key_Info'").fetchone()[0])
items = record["QuestInfos"]
items[0] = item(2, [5, 6, 5], free=True)
items[1] = item(1, [3, 1, 2])
items[2] = item(3, [7, 7, 8], waiting=2)
items[4] = item(10, [25, 22, 20])
record.update({"CoinAmount": 240, "CashAmount": 3.5, "GuideIndex": 5, "QuestIndex": 3,
               "QuestTarget": 3, "QuestProgress": 1})
store.execute("update kv set value=? where key='Game_Key_Info'", (json.dumps(record),))
store.commit()
