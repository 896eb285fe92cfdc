# Writes the synthetic WADs the benchmark reads: PWADs laid out like real ones, of a given lump count.
import os
import struct
import sys
import zipfile

LEVEL_LUMPS = ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT",
               "BLOCKMAP")
MAP_NAMES = ["MAP%02d" % n for n in range(1, 33)] + ["E%dM%d" % (e, m) for e in range(1, 4) for m in range(1, 10)]
MUSIC = ("D_RUNNIN", "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM", "D_THE_DA", "D_SHAWN", "D_DDTBLU", "D_E1M1",
         "D_INTER")
SOUNDS = ("DSPISTOL", "DSSHOTGN", "DSSGCOCK", "DSDSHTGN", "DSPLASMA", "DSBFG", "DSSAWUP", "DSITEMUP", "DSWPNUP",
          "DSOOF", "DSPOSIT1", "DSBGACT")
SPRITE_BASES = ("TROO", "POSS", "SPOS", "SARG", "HEAD", "SKUL", "BOSS", "CYBR", "SPID", "PAIN")

# Catalogued thing types (players, deathmatch starts, monsters, weapons, ammo, bonuses, keys, decorations)
# with the flags a level editor writes: skill bits 1/2/4 and multiplayer-only 16.
THING_MIX = ((1, 7), (2, 7), (3, 7), (4, 7), (11, 7), (11, 7), (11, 7), (11, 7), (3004, 7), (3001, 6), (9, 4),
             (3002, 7), (2001, 7), (2002, 16), (2007, 3), (2008, 7), (2011, 1), (2012, 6), (2018, 7), (5, 7),
             (13, 7), (2035, 7), (48, 4), (16, 4))


def things_lump(count):
    records = []
    for i in range(count):
        thing_type, flags = THING_MIX[i % len(THING_MIX)]
        records.append(struct.pack("<hhhhH", (i * 37) % 4096 - 2048, (i * 91) % 4096 - 2048, (i * 45) % 360,
                                   thing_type, flags))
    return b"".join(records)


def level_entries(name, things_count=24):
    yield name, b""
    for lump in LEVEL_LUMPS:
        if lump == "THINGS":
            yield lump, things_lump(things_count)
        elif lump == "REJECT":
            yield lump, bytes(8)
        else:
            yield lump, bytes(40)


def realistic_entries(lump_count):
    """Levels, then music and sounds, sprites between S_START/S_END and patches between P_START/P_END,
    in the shares of a large PWAD, exactly lump_count entries."""
    level_count = (lump_count * 2 // 5) // 11
    music_count = lump_count // 20
    sound_count = lump_count // 20
    sprite_count = max(0, lump_count // 5 - 2)
    patch_count = lump_count - level_count * 11 - music_count - sound_count - (sprite_count + 2) - 2
    assert patch_count >= 0
    for n in range(level_count):
        yield from level_entries(MAP_NAMES[n % len(MAP_NAMES)])
    for n in range(music_count):
        yield MUSIC[n % len(MUSIC)] if n < len(MUSIC) else "D_M%05d" % n, bytes(64)
    for n in range(sound_count):
        yield SOUNDS[n % len(SOUNDS)] if n < len(SOUNDS) else "DS%06d" % n, bytes(48)
    yield "S_START", b""
    for n in range(sprite_count):
        yield "%s%s%d" % (SPRITE_BASES[n % len(SPRITE_BASES)], chr(ord("A") + (n // 10) % 26), n % 9), bytes(32)
    yield "S_END", b""
    yield "P_START", b""
    for n in range(patch_count):
        yield "W%07X" % n, bytes(32)
    yield "P_END", b""


def write_wad(path, entries):
    data = []
    directory = []
    position = 12
    for name, payload in entries:
        directory.append(struct.pack("<ii8s", position if payload else 0, len(payload), name.encode("ascii")))
        data.append(payload)
        position += len(payload)
    with open(path, "wb") as out:
        out.write(struct.pack("<4sii", b"PWAD", len(directory), position))
        out.write(b"".join(data))
        out.write(b"".join(directory))
    return len(directory)


def small_wad_entries(n):
    yield from level_entries(MAP_NAMES[n % len(MAP_NAMES)])
    yield MUSIC[n % len(MUSIC)], bytes(64)
    yield SOUNDS[n % len(SOUNDS)], bytes(48)
    yield "S_START", b""
    yield "TROOA1", bytes(32)
    yield "S_END", b""


def valid_map_entries(name, n):
    """A map as an editor and a node builder leave it: a square room of 4 one-sided walls, one of them an exit
    switch, its sector, the player starts and a few monsters and items, SEGS, SSECTORS, REJECT and a one-block
    BLOCKMAP of the walls; one subsector, so no NODES records. Every record whole, nothing to warn about."""
    size = 256 + (n % 8) * 64
    corners = ((0, 0), (0, size), (size, size), (size, 0))
    vertexes = b"".join(struct.pack("<hh", x, y) for x, y in corners)
    # Clockwise from the inside, so each wall's front faces the room; the third is an exit switch (11).
    linedefs = b"".join(struct.pack("<hhhhhhh", i, (i + 1) % 4, 1, 11 if i == 2 else 0, 0, i, -1) for i in range(4))
    sidedefs = b"".join(struct.pack("<hh8s8s8sh", 0, 0, b"-", b"-", b"STARTAN3", 0) for _ in range(4))
    sectors = struct.pack("<hh8s8shhh", 0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0)
    segs = b"".join(struct.pack("<hhhhhh", i, (i + 1) % 4, 0, i, 0, 0) for i in range(4))
    ssectors = struct.pack("<hh", 4, 0)
    blockmap = struct.pack("<hhhh", 0, 0, 1, 1) + struct.pack("<h", 5) + struct.pack("<hhhhhh", 0, 0, 1, 2, 3, -1)
    mix = ((1, 7), (2, 7), (3, 7), (4, 7), (11, 7), (11, 7), (11, 7), (11, 7), (3004, 7), (3001, 6), (2001, 7),
           (2008, 7), (2011, 7), (2014, 7))
    things = b"".join(struct.pack("<hhhhH", 32 + (i % 6) * 32, 32 + (i // 6) * 32, 90, t, f)
                      for i, (t, f) in enumerate(mix))
    yield name, b""
    for lump, data in (("THINGS", things), ("LINEDEFS", linedefs), ("SIDEDEFS", sidedefs), ("VERTEXES", vertexes),
                       ("SEGS", segs), ("SSECTORS", ssectors), ("NODES", b""), ("SECTORS", sectors),
                       ("REJECT", b"\0"), ("BLOCKMAP", blockmap)):
        yield lump, data


def write_valid_folder(folder, count):
    """count small valid one-map WADs, a map each, numbered in name order."""
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        write_wad(os.path.join(folder, "V%06d.WAD" % n), valid_map_entries(MAP_NAMES[n % 32], n))


def write_pk3(path, folder):
    """A PK3 of the folder's WADs as maps/<stem>.wad, deflated, in the folder's byte order: the same maps the
    folder holds, probed from one archive."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as pk3:
        for name in sorted(os.listdir(folder)):
            pk3.write(os.path.join(folder, name), "maps/%s.wad" % os.path.splitext(name)[0])


RELEASE_TEXT = """===========================================================================
Title                   : Benchmark map %d
Filename                : %s.zip
Author                  : The benchmark
Description             : One small map, released as /idgames releases them:
                          a zip of the WAD and this text.
===========================================================================
* Play Information *

Game                    : DOOM2
Map #                   : %s
Single Player           : Designed for
"""


def write_release_zips(out, folder):
    """Beside the folder of small WADs, a folder of zips, one per WAD, each holding the WAD and its text
    file in the /idgames template, deflated: the same maps as releases ship them."""
    os.makedirs(out, exist_ok=True)
    for n, name in enumerate(sorted(os.listdir(folder))):
        stem = os.path.splitext(name)[0]
        with zipfile.ZipFile(os.path.join(out, stem + ".zip"), "w", zipfile.ZIP_DEFLATED) as release:
            release.write(os.path.join(folder, name), name)
            release.writestr(stem + ".TXT", RELEASE_TEXT % (n, stem, MAP_NAMES[n % len(MAP_NAMES)]))


def main():
    out = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2].split(",")]
    folder_counts = [int(s) for s in sys.argv[3].split(",")]
    # Folders of small valid one-map WADs (the survey's figures), and PK3s of them, when asked for.
    valid_counts = [int(s) for s in sys.argv[4].split(",")] if len(sys.argv) > 4 and sys.argv[4] else []
    valid_pk3_counts = [int(s) for s in sys.argv[5].split(",")] if len(sys.argv) > 5 and sys.argv[5] else []
    os.makedirs(out, exist_ok=True)
    for size in sizes:
        assert write_wad(os.path.join(out, "lumps%d.wad" % size), realistic_entries(size)) == size
    write_wad(os.path.join(out, "things1000000.wad"), level_entries("MAP01", 1_000_000))
    for count in folder_counts:
        folder = os.path.join(out, "files%d" % count)
        os.makedirs(folder, exist_ok=True)
        for n in range(count):
            write_wad(os.path.join(folder, "W%05d.WAD" % n), small_wad_entries(n))
        write_pk3(os.path.join(out, "files%d.pk3" % count), folder)
        if count == 1000:
            write_release_zips(os.path.join(out, "zips%d" % count), folder)
    for count in valid_counts:
        write_valid_folder(os.path.join(out, "valid%d" % count), count)
    for count in valid_pk3_counts:
        folder = os.path.join(out, "valid%d" % count)
        if not os.path.isdir(folder):
            write_valid_folder(folder, count)
        write_pk3(os.path.join(out, "valid%d.pk3" % count), folder)


if __name__ == "__main__":
    main()
