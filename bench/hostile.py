#!/usr/bin/env python3
"""Hostile inputs for veldrun-probe, each generated into a temporary folder and probed under
/usr/bin/time -v: the wall time and the peak resident set size of every run, against a bound.

    python3 bench/hostile.py build/veldrun-probe [--udmf-mib N] [--timeout SECONDS] [--case NAME ...]

Nothing is kept: the files are made afresh and removed at the end.
"""
import argparse
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib


def wad(lumps, kind=b"PWAD"):
    """A WAD of (name, bytes) lumps, the directory at the end."""
    body = bytearray()
    entries = []
    for name, data in lumps:
        entries.append((12 + len(body), len(data), name))
        body += data
    directory = b"".join(struct.pack("<ii8s", pos, size, name.encode()) for pos, size, name in entries)
    return kind + struct.pack("<ii", len(lumps), 12 + len(body)) + bytes(body) + directory


def doom_map(name):
    things = struct.pack("<hhhhh", 32, 32, 0, 1, 7)
    vertexes = struct.pack("<hhhh", 0, 0, 64, 0)
    linedefs = struct.pack("<hhhhhhh", 0, 1, 1, 11, 0, 0, -1)
    return [(name, b""), ("THINGS", things), ("LINEDEFS", linedefs), ("SIDEDEFS", b""),
            ("VERTEXES", vertexes), ("SECTORS", b"")]


class Zip:
    """A zip written by hand: entries may point at any local header, and no Zip64 is added."""

    def __init__(self):
        self.data = bytearray()
        self.central = bytearray()
        self.count = 0

    def member(self, name, content, deflate=True):
        packed = content
        method = 0
        if deflate:
            compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
            packed = compressor.compress(content) + compressor.flush()
            method = 8
        offset = len(self.data)
        crc = zlib.crc32(content)
        self.data += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0, crc, len(packed), len(content),
                                 len(name), 0) + name.encode() + packed
        entry = (method, crc, len(packed), len(content), offset)
        self.point(name, entry)
        return entry

    def point(self, name, entry):
        method, crc, packed, size, offset = entry
        self.central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, method, 0, 0, crc, packed, size,
                                    len(name), 0, 0, 0, 0, 0, offset) + name.encode()
        self.count += 1

    def bytes(self):
        count = self.count & 0xFFFF  # as a writer without Zip64 wraps it
        end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(self.central), len(self.data), 0)
        return bytes(self.data) + bytes(self.central) + end


def big_member_wad(mib):
    """A WAD of one lump that deflates about 40 to 1: a byte of noise every 128."""
    rng = random.Random(22)
    lump = bytearray(mib << 20)
    for at in range(0, len(lump), 128):
        lump[at] = rng.randrange(256)
    return wad(doom_map("MAP01") + [("DATA", bytes(lump))])


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)
    return path


def make_cases(folder, udmf_mib):
    cases = {}

    pipe = os.path.join(folder, "pipe.wad")
    os.mkfifo(pipe)
    after = write(os.path.join(folder, "after.wad"), wad(doom_map("MAP01")))
    cases["fifo"] = ([pipe, after], [])

    member = big_member_wad(63)  # with its directory, just under the 64 MiB a member WAD may have
    overlapping = Zip()
    entry = overlapping.member("maps/map01.wad", member)
    for i in range(2, 201):
        overlapping.point("maps/map%02d.wad" % i, entry)
    cases["overlapping-members"] = ([write(os.path.join(folder, "overlap.pk3"), overlapping.bytes())], [])

    wrapped = Zip()
    for i in range(100000):
        wrapped.member("m%06d" % i, b"", deflate=False)
    wrapped.member("maps/map01.wad", wad(doom_map("MAP01")), deflate=False)
    cases["count-wrapped"] = ([write(os.path.join(folder, "wrapped.pk3"), wrapped.bytes())], [])

    same = wad([lump for _ in range(40000) for lump in doom_map("MAP01")])
    unique = wad([lump for i in range(40000) for lump in doom_map("M%05d" % i)])
    cases["40000-maps-named-MAP01"] = ([write(os.path.join(folder, "same.wad"), same)],
                                       ["--svg", os.path.join(folder, "svg-same")])
    cases["40000-maps-unique-names"] = ([write(os.path.join(folder, "unique.wad"), unique)],
                                        ["--svg", os.path.join(folder, "svg-unique")])

    small = wad(doom_map("MAP01"))
    for tree, name in (("tree-same", lambda i: "x.wad"), ("tree-unique", lambda i: "x%05d.wad" % i)):
        for i in range(20000):
            sub = os.path.join(folder, tree, "%03d" % (i // 100), "%05d" % i)
            os.makedirs(sub)
            write(os.path.join(sub, name(i)), small)
    cases["20000-files-named-x.wad"] = ([os.path.join(folder, "tree-same")],
                                        ["-r", "--svg", os.path.join(folder, "svg-tree-same")])
    cases["20000-files-unique-names"] = ([os.path.join(folder, "tree-unique")],
                                         ["-r", "--svg", os.path.join(folder, "svg-tree-unique")])

    zip_of_one = Zip()
    zip_of_one.member("maps/map01.wad", member)
    first = write(os.path.join(folder, "big00.pk3"), zip_of_one.bytes())
    bigs = [first]
    for i in range(1, 15):
        bigs.append(os.path.join(folder, "big%02d.pk3" % i))
        shutil.copyfile(first, bigs[-1])
    cases["15-deflated-64-MiB-members-j15"] = (bigs, ["-j", "15"])

    textmap = os.path.join(folder, "udmf.wad")
    with open(textmap, "wb") as out:
        block = b"".join(b"vertex { x = %d.0; y = %d.0; }\nlinedef { v1 = %d; v2 = %d; sidefront = 0; }\n"
                         % (i, i * 3 % 1000, i, i + 1) for i in range(1000))
        repeats = (udmf_mib << 20) // len(block)
        size = len(b'namespace = "doom";\nthing { type = 1; }\n') + repeats * len(block)
        directory_at = 12 + size
        out.write(b"PWAD" + struct.pack("<ii", 3, directory_at))
        out.write(b'namespace = "doom";\nthing { type = 1; }\n')
        for _ in range(repeats):
            out.write(block)
        out.write(struct.pack("<ii8s", 12, 0, b"MAP01") + struct.pack("<ii8s", 12, size, b"TEXTMAP") +
                  struct.pack("<ii8s", 12 + size, 0, b"ENDMAP"))
    cases["udmf-%d-MiB-svg" % udmf_mib] = ([textmap], ["--svg", os.path.join(folder, "svg-udmf")])

    errors = b'namespace = "doom";\n' + b"@;" * (25 << 20)  # 26 million syntax errors in 50 MiB
    cases["udmf-50-MiB-of-syntax-errors"] = ([write(os.path.join(folder, "errors.wad"), wad(
        [("MAP01", b""), ("TEXTMAP", errors), ("ENDMAP", b"")]))], [])
    return cases


def measure(probe, arguments, timeout):
    """Seconds, peak MiB and exit status; None when the run did not end within the timeout."""
    run = subprocess.Popen(["/usr/bin/time", "-v", probe] + arguments, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        _, errors = run.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)  # the probe too, not only time
        run.communicate()
        return None
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", errors)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", errors).group(1))
    return seconds, rss / 1024, run.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("--udmf-mib", type=int, default=293)
    parser.add_argument("--timeout", type=int, default=300, help="seconds before a run is ended")
    parser.add_argument("--case", action="append", dest="cases", default=[], help="only this case (repeatable)")
    options = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="veldrun-hostile.")
    try:
        cases = make_cases(folder, options.udmf_mib)
        print("%-36s %9s %10s %6s" % ("case", "seconds", "peak MiB", "exit"))
        for name, (paths, flags) in cases.items():
            if options.cases and name not in options.cases:
                continue
            measured = measure(options.probe, flags + paths, options.timeout)
            if measured is None:
                print("%-36s %9s" % (name, "> %ds" % options.timeout), flush=True)
            else:
                print("%-36s %9.2f %10.1f %6d" % ((name,) + measured), flush=True)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(main())
