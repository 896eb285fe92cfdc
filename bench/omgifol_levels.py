# The facts veldrun-probe gives for a folder of WADs (each level with its things counted by category
# for skills 1-2, 3, 4-5 and multiplayer only), gathered with omgifol in one Python process: its
# directory reader (WadIO), its Thing record and its thing categories. One JSON line per WAD.
import ctypes
import json
import os
import sys

import omg
from omg import thinginfo

# omgifol's own categories, in the place of veldrun's seven.
CATEGORIES = (("monsters", thinginfo.monsters), ("weapons", thinginfo.weapons), ("ammo", thinginfo.ammo),
              ("bonus", thinginfo.powerups), ("keys", thinginfo.keys), ("misc", thinginfo.decorations),
              ("misc", thinginfo.corpses))
COLUMNS = ("skill_1_2", "skill_3", "skill_4_5", "multiplayer")


# Thing type to category, from omgifol's tables (names to numbers).
CATEGORY_OF = {thinginfo.all_desc2num[description]: name for name, members in CATEGORIES
               for description in members.table}


def level_facts(name, data):
    """The level's things counted from its THINGS lump, decoded with omgifol's Thing record."""
    counts = {column: {} for column in COLUMNS}
    size = ctypes.sizeof(omg.Thing)
    for thing in (omg.Thing(bytes=data[i:i + size]) for i in range(0, len(data) - size + 1, size)):
        kind = CATEGORY_OF.get(thing.type)
        if kind is None:
            continue
        # As veldrun -l counts: a multiplayer-only thing in that column alone, the others in the
        # column of each skill flag they carry.
        if thing.multiplayer:
            columns = ("multiplayer",)
        else:
            columns = [c for c, flag in zip(COLUMNS, (thing.easy, thing.medium, thing.hard)) if flag]
        for column in columns:
            counts[column][kind] = counts[column].get(kind, 0) + 1
    return {"name": name, "things": counts}


def main():
    folder = sys.argv[1]
    out = sys.stdout
    for entry in sorted(os.listdir(folder)):
        if not entry.lower().endswith(".wad"):
            continue
        path = os.path.join(folder, entry)
        # omgifol's directory reader; each THINGS lump is a level, named by the lump before it.
        wad = omg.WadIO(path)
        levels = [level_facts(wad.entries[i - 1].name if i else None, wad.read(i))
                  for i, lump in enumerate(wad.entries) if lump.name == "THINGS"]
        wad.close()
        out.write(json.dumps({"path": path, "levels": levels}) + "\n")


if __name__ == "__main__":
    main()
