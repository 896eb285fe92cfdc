#!/usr/bin/env python3
"""The probe's figures: the survey of many small WADs against its floor, the workers on a busy machine,
UDMF throughput, PK3 members against plain files, the HTML page, 1,000,000 lumps and the peak memory.

Each comparison is timed in one run, its commands interleaved round by round (the order turned each
round), so that a ratio sees the same machine; wall time from spawn to reap, peak RSS from the reaped
child's resource usage. measure.py runs it after its own tables; alone:

    python3 bench/probe_figures.py --veldrun V --probe P --probe-floor F --data DIR [--results DIR]
        [--baseline-probe EARLIER_PROBE] [--section NAME ...]

With --baseline-probe every probe command is timed beside the same command of the earlier probe, in
the same rounds, and a table of before and after closes the figures.

DIR holds what gen_wads.py and `bench_udmf wad` write (run.sh makes it).
"""
import argparse
import datetime
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1024
SECTIONS = ("survey", "syscalls", "threads", "udmf", "pk3", "page", "million")
READS = ("read", "pread64", "readv", "preadv", "preadv2")
CALL_KINDS = (("opens", ("open", "openat", "openat2")), ("reads", READS), ("closes", ("close",)),
              ("stats", ("stat", "fstat", "lstat", "newfstatat", "statx")), ("listings", ("getdents64",)),
              ("memory", ("mmap", "munmap", "mremap", "brk", "madvise")), ("futex", ("futex",)))
UDMF_SIZES = (10, 100, 300)  # TEXTMAP megabytes (10^6 bytes)
PAGE_COPIES = 60


def run_once(command, cwd):
    """Wall seconds and peak RSS in KiB of one run, output to /dev/null; raises when it fails. The RSS comes
    from GNU time, a small process that forks the command: a child forked from Python would count Python's
    own pages in its peak."""
    with tempfile.NamedTemporaryFile(dir=cwd) as report, tempfile.TemporaryFile() as messages:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdout=subprocess.DEVNULL,
                              stderr=messages, cwd=cwd)
        seconds = time.perf_counter() - start
        if done.returncode != 0:
            messages.seek(0)
            errors = messages.read().decode("latin-1").strip()[-200:]
            raise RuntimeError("%s: exit %d %s" % (" ".join(command), done.returncode, errors))
        return seconds, int(report.read().decode().split()[-1])


class Timing:
    """Median wall time, largest peak RSS and the number of timed runs of one command."""

    def __init__(self, times, peaks):
        self.median = statistics.median(times)
        self.rss = max(peaks)
        self.runs = len(times)


def interleaved(named_commands, rounds, cwd, warmup=1, sample=None):
    """Times the commands round by round, each round in a turned order; sample() is called between runs
    (the load of a busy run). Returns {name: Timing}."""
    times = {name: [] for name, _ in named_commands}
    peaks = {name: [] for name, _ in named_commands}
    for round_number in range(warmup + rounds):
        shift = round_number % len(named_commands)
        for name, command in named_commands[shift:] + named_commands[:shift]:
            seconds, rss = run_once(command, cwd)
            if sample:
                sample()
            if round_number >= warmup:
                times[name].append(seconds)
                peaks[name].append(rss)
    return {name: Timing(times[name], peaks[name]) for name, _ in named_commands}


class Burner:
    """N processes that spin on the CPU, as a parallel build beside the measured runs does; each is ended
    by its own id when the block ends."""

    def __init__(self, processes, python):
        self.processes, self.python, self.children = processes, python, []

    def __enter__(self):
        for _ in range(self.processes):
            self.children.append(subprocess.Popen([self.python, "-c", "while True: pass"]))
        time.sleep(2)  # let them reach the run queue before the first timed run
        return self

    def __exit__(self, *exc):
        for child in self.children:
            child.kill()
        for child in self.children:
            child.wait()


def runnable_tasks():
    """Tasks running or ready to run now, from /proc/loadavg's fourth field (minus this reader)."""
    with open("/proc/loadavg") as f:
        return int(f.read().split()[3].split("/")[0]) - 1


def fmt_ms(seconds):
    return "%.2f" % (seconds * 1000) if seconds < 0.1 else "%.1f" % (seconds * 1000)


def table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    return [line(header), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]


def load_text():
    one, five, fifteen = os.getloadavg()
    return "load average %.2f, %.2f, %.2f" % (one, five, fifteen)


class Figures:
    """The tables and met/missed lines of the probe's figures, and every peak RSS seen on the way."""

    def __init__(self, args):
        self.args = args
        for name in ("veldrun", "probe", "baseline_probe", "probe_floor", "udmf_reader", "data"):
            if getattr(args, name):
                setattr(args, name, os.path.abspath(getattr(args, name)))
        self.out, self.figures, self.peaks, self.pairs = [], [], [], []
        self.threads = os.cpu_count()
        self.work = tempfile.mkdtemp(prefix="veldrun-figures-")

    def data(self, name):
        return os.path.join(self.args.data, name)

    def probe(self, *switches):
        return [self.args.probe] + [str(s) for s in switches]

    def timed(self, where, commands, rounds, sample=None):
        """interleaved(), with the baseline probe's twin of each probe command timed beside it when one is
        given; each pair goes to the table of before and after."""
        baseline = self.args.baseline_probe
        if not baseline:
            return interleaved(commands, rounds, self.work, sample=sample)
        twins = []
        for name, command in commands:
            twins.append((name, command))
            if command[0] == self.args.probe:
                twins.append((name + " [before]", [baseline] + command[1:]))
        result = interleaved(twins, rounds, self.work, sample=sample)
        self.pairs += [(where, name, result[name + " [before]"], result[name]) for name, _ in commands
                       if name + " [before]" in result]
        return result

    def figure(self, met, text):
        self.figures.append((met, text))

    def seen(self, case, timing):
        self.peaks.append((timing.rss, case))

    def survey(self):
        """Small valid one-map WADs at -j 1 and at the default jobs, against the probe's floor."""
        self.out.append("Survey of small valid one-map WADs (a folder each) against the floor: open, one pread each")
        self.out.append("for the header, the directory and the map's lumps, close (bench/probe_floor.cpp)")
        rows, per_count = [], {}
        for count, rounds in ((10000, 7), (100000, 3)):
            folder = self.data("valid%d" % count)
            if not os.path.isdir(folder):
                self.figure(False, "no folder of %d valid WADs in the data" % count)
                continue
            commands = [("floor", [self.args.probe_floor, folder]), ("-j 1", self.probe("-j", 1, folder)),
                        ("default", self.probe(folder))]
            timed = self.timed("survey of %s" % "{:,}".format(count), commands, rounds)
            per_count[count] = timed
            floor = timed["floor"].median
            for name, label in (("floor", "probe floor"), ("-j 1", "veldrun-probe -j 1 DIR"),
                                ("default", "veldrun-probe DIR (-j %d)" % self.threads)):
                t = timed[name]
                rows.append(["{:,}".format(count), label, fmt_ms(t.median), "%.2f" % (t.median / count * 1e6),
                             "%.2fx" % (t.median / floor), str(t.rss), str(t.runs)])
                if name != "floor":
                    self.seen("%s on %s valid WADs" % (label, "{:,}".format(count)), t)
            r = timed["-j 1"].median / floor
            self.figure(r <= 1.3, "survey of %s small valid WADs at -j 1 at most 1.3x the floor: %.2fx"
                        % ("{:,}".format(count), r))
        self.out += table(["files", "command", "median, ms", "per file, us", "/ floor", "peak RSS, KiB", "runs"],
                          rows)
        self.out.append("")
        if 10000 in per_count and 100000 in per_count:
            for name in ("-j 1", "default"):
                growth = (per_count[100000][name].rss - per_count[10000][name].rss) * 1024 / 90000
                jobs = "-j 1" if name == "-j 1" else "the default jobs"
                self.figure(growth <= 64, "peak RSS growth per input file, 10,000 to 100,000 WADs, %s, at most 64"
                            " bytes: %.1f bytes" % (jobs, growth))

    def traced_calls(self, command):
        """The system calls of one run under strace -f, by name, and the bytes its read calls returned."""
        log = os.path.join(self.work, "strace.txt")
        subprocess.run(["strace", "-f", "-qq", "-o", log] + command, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=self.work, check=True)
        calls, read_bytes = {}, 0
        with open(log, errors="replace") as text:
            for line in text:
                line = re.sub(r"^\d+\s+", "", line)
                if "<unfinished" in line or line.startswith(("+++", "---")):
                    continue
                resumed = re.match(r"<\.\.\. (\w+) resumed>", line)
                name = resumed.group(1) if resumed else re.match(r"(\w+)\(", line)
                name = name if resumed or name is None else name.group(1)
                if name is None:
                    continue
                calls[name] = calls.get(name, 0) + 1
                result = re.search(r"\)\s+=\s+(-?\d+)", line)
                if name in READS and result and int(result.group(1)) > 0:
                    read_bytes += int(result.group(1))
        os.remove(log)
        return calls, read_bytes

    def syscalls(self):
        """System calls and bytes read per file on 1,000 valid WADs: a run on them less a run on an empty
        folder, over 1,000; a count that the machine's load does not change."""
        folder = self.data("valid1000")
        if not shutil.which("strace") or not os.path.isdir(folder):
            self.out.append("System calls per file: not counted (%s)" % ("no strace" if os.path.isdir(folder)
                                                                          else "no folder of 1,000 valid WADs"))
            self.out.append("")
            return
        empty = os.path.join(self.work, "empty")
        os.makedirs(empty, exist_ok=True)
        rows = []
        per_file = {}
        for label, switches in (("probe floor", None), ("veldrun-probe -j 1 DIR", ["-j", 1]),
                                ("veldrun-probe DIR (-j %d)" % self.threads, [])):
            run = (lambda target: [self.args.probe_floor, target]) if switches is None else (
                lambda target: self.probe(*switches, target))
            full, full_bytes = self.traced_calls(run(folder))
            base, base_bytes = self.traced_calls(run(empty))
            extra = {name: full.get(name, 0) - base.get(name, 0) for name in full}
            kinds = [sum(extra.get(n, 0) for n in names) / 1000 for _, names in CALL_KINDS]
            total = sum(extra.values()) / 1000
            per_file[label] = total
            rows.append([label, "%.2f" % total] + ["%.2f" % k for k in kinds] +
                        ["%.2f" % (total - sum(kinds)), "%.0f" % ((full_bytes - base_bytes) / 1000)])
        self.out.append("System calls per file on 1,000 valid WADs (strace -f; a run on them less a run on an empty")
        self.out.append("folder, over 1,000), and the bytes their read calls returned per file")
        self.out += table(["command", "calls"] + [kind for kind, _ in CALL_KINDS] + ["other", "bytes read"], rows)
        self.out.append("")

    def threads_sweep(self):
        """The probe on 10,000 valid WADs at thread counts up to twice the hardware threads, on the machine
        as it is and beside N spinning processes (N the hardware threads)."""
        folder = self.data("valid10000")
        if not os.path.isdir(folder):
            self.figure(False, "no folder of 10,000 valid WADs in the data")
            return
        counts = sorted({1, 2, 4, 6, 8, 12, self.threads, self.threads * 3 // 2, self.threads * 2})
        commands = [("default", self.probe(folder))] + [("-j %d" % j, self.probe("-j", j, folder)) for j in counts]
        quiet_load = load_text()
        quiet_tasks = []
        quiet = self.timed("jobs, quiet", commands, 5, sample=lambda: quiet_tasks.append(runnable_tasks()))
        busy_tasks = []
        with Burner(self.threads, self.args.python):
            busy = self.timed("jobs, busy", commands, 7, sample=lambda: busy_tasks.append(runnable_tasks()))
            busy_load = load_text()
        self.out.append("veldrun-probe on 10,000 valid WADs by jobs (%d hardware threads; the default is -j %d);"
                        % (self.threads, self.threads))
        self.out.append("quiet: the machine as it was (%s before; runnable tasks between runs, median %d);"
                        % (quiet_load, statistics.median(quiet_tasks)))
        self.out.append("busy: beside %d spinning processes (%s at the end; runnable tasks between runs, median %d)"
                        % (self.threads, busy_load, statistics.median(busy_tasks)))
        rows = []
        for name, _ in commands:
            rows.append([name, fmt_ms(quiet[name].median), "%.2fx" % (quiet["-j 1"].median / quiet[name].median),
                         fmt_ms(busy[name].median), "%.2fx" % (busy["-j 1"].median / busy[name].median),
                         str(max(quiet[name].rss, busy[name].rss))])
            self.seen("veldrun-probe %s on 10,000 valid WADs" % name, quiet[name])
            self.seen("veldrun-probe %s on 10,000 valid WADs, busy" % name, busy[name])
        self.out += table(["jobs", "quiet, ms", "quiet speed-up", "busy, ms", "busy speed-up", "peak RSS, KiB"], rows)
        self.out.append("")
        r = busy["-j 1"].median / busy["default"].median
        self.figure(r >= 3, "busy: the default jobs at least 3x faster than -j 1 on 10,000 WADs: %.2fx" % r)
        slower = [name for name, _ in commands if busy[name].median > busy["-j 1"].median]
        worst = max(busy[name].median / busy["-j 1"].median for name, _ in commands)
        self.figure(not slower, "busy: no thread count up to -j %d slower than -j 1: %s (slowest %.2fx of -j 1)"
                    % (self.threads * 2, ", ".join(slower) + " slower" if slower else "none slower", worst))

    def udmf(self):
        """The probe on one-map WADs of a generated TEXTMAP of 10, 100 and 300 MB; MB/s is TEXTMAP bytes
        over the probe's wall time; the reader alone beside it."""
        rows, rss = [], {}
        rate_100 = None
        for megabytes, rounds in zip(UDMF_SIZES, (5, 3, 2)):
            wad = self.data("udmf%d.wad" % megabytes)
            if not os.path.exists(wad):
                self.figure(False, "no %d MB TEXTMAP WAD in the data" % megabytes)
                return
            t = self.timed("UDMF", [("%d MB" % megabytes, self.probe("-j", 1, wad))], rounds)["%d MB" % megabytes]
            textmap = megabytes * 1e6
            rate = textmap / 1e6 / t.median
            rate_100 = rate if megabytes == 100 else rate_100
            rss[megabytes] = t.rss
            self.seen("veldrun-probe on a %d MB TEXTMAP" % megabytes, t)
            rows.append(["%d MB" % megabytes, fmt_ms(t.median), "%.0f" % rate, str(t.rss), str(t.runs)])
        self.out.append("veldrun-probe -j 1 on one map of a generated TEXTMAP (MB/s = TEXTMAP bytes / wall time)")
        self.out += table(["TEXTMAP", "median, ms", "MB/s", "peak RSS, KiB", "runs"], rows)
        # The reading itself: the probe's map handler, which asks for the keys it counts, and a
        # handler that hears every key. The probe's time also holds the level checksum's MD5 of
        # the same bytes, which libcrypto computes at about 700 MB/s on this kind of machine.
        reader = self.args.udmf_reader
        map_rate = None
        if reader and os.access(reader, os.X_OK):
            for mode, what in (("map", "with the probe's map handler"), ("read", "with a handler of every key")):
                done = subprocess.run([reader, mode, self.data("udmf100.wad"), "3"], capture_output=True, text=True)
                best = [line for line in done.stdout.splitlines() if line.startswith("best")]
                rate = best[0].split(":", 1)[1].strip() if best else "failed"
                if mode == "map" and best:
                    map_rate = float(rate.split()[0])
                self.out.append("The TEXTMAP reading alone on the 100 MB TEXTMAP, %s (bench_udmf %s, best of 3): %s"
                                % (what, mode, rate))
        self.out.append("")
        self.figure(map_rate is not None and map_rate >= 800,
                    "UDMF: at least 800 MB/s reading a 100 MB TEXTMAP with the map handler: %s MB/s"
                    % ("%.0f" % map_rate if map_rate is not None else "not measured"))
        self.figure(rate_100 >= 800, "UDMF: at least 800 MB/s for the whole probe on a 100 MB TEXTMAP, its level"
                    " checksum included: %.0f MB/s" % rate_100)
        spread = max(rss.values()) - min(rss.values())
        self.figure(spread <= MIB, "UDMF: peak RSS flat (within 1 MiB) from 10 to 300 MB of TEXTMAP: %d KiB apart"
                    " (%s)" % (spread, ", ".join("%d MB %d KiB" % (m, rss[m]) for m in UDMF_SIZES)))

    def pk3(self):
        """A PK3 of small valid WADs as maps/*.wad against the same WADs as plain files, both with one
        worker (an archive is one file) and with the default jobs."""
        rows = []
        for count, rounds in ((1000, 7), (10000, 3)):
            pk3, folder = self.data("valid%d.pk3" % count), self.data("valid%d" % count)
            if not os.path.exists(pk3) or not os.path.isdir(folder):
                self.figure(False, "no PK3 of %d valid WADs in the data" % count)
                continue
            commands = [("pk3", self.probe("-j", 1, pk3)), ("files", self.probe("-j", 1, folder)),
                        ("pk3 default", self.probe(pk3)), ("files default", self.probe(folder))]
            n = "{:,}".format(count)
            timed = self.timed("PK3 of %s" % n, commands, rounds)
            for name, label in (("pk3", "-j 1 PK3"), ("files", "-j 1 DIR"), ("pk3 default", "PK3 (default jobs)"),
                                ("files default", "DIR (default jobs)")):
                t = timed[name]
                rows.append([n, "veldrun-probe " + label, fmt_ms(t.median), str(t.rss), str(t.runs)])
                self.seen("veldrun-probe %s of %s WADs" % (label, n), t)
            r = timed["pk3"].median / timed["files"].median
            self.figure(r <= 1.5, "a PK3 of %s small WADs at most 1.5x the same WADs as files (-j 1): %.2fx" % (n, r))
        self.out.append("veldrun-probe on a PK3 of small valid WADs (maps/*.wad, deflated) and on the same WADs as"
                        " files")
        self.out += table(["WADs", "command", "median, ms", "peak RSS, KiB", "runs"], rows)
        self.out.append("")

    def page(self):
        """--format html against JSON Lines on the IWAD and on a folder of copies of it (hard links where
        the file system allows, else copies), with the default jobs and with -j 1."""
        iwad = self.args.iwad
        if not os.path.exists(iwad):
            self.figure(False, "no %s for the page's figures" % iwad)
            return
        copies = os.path.join(self.work, "copies")
        os.makedirs(copies)
        how = "hard links"
        for n in range(PAGE_COPIES):
            target = os.path.join(copies, "FD2_%02d.WAD" % n)
            try:
                os.link(iwad, target)
            except OSError:
                how = "copies"
                subprocess.run(["cp", iwad, target], check=True)
        name = os.path.basename(iwad)
        rows = []
        for label, target, rounds in ((name, iwad, 5), ("%d copies" % PAGE_COPIES, copies, 2)):
            commands = [("jsonl", self.probe(target)), ("html", self.probe("--format", "html", target)),
                        ("jsonl -j 1", self.probe("-j", 1, target)),
                        ("html -j 1", self.probe("-j", 1, "--format", "html", target))]
            timed = self.timed("page, %s" % label, commands, rounds)
            for key, _ in commands:
                t = timed[key]
                rows.append([label, key.replace("jsonl", "JSON Lines").replace("html", "--format html"),
                             fmt_ms(t.median), str(t.rss), str(t.runs)])
                self.seen("veldrun-probe %s on %s" % (key, label), t)
            for html, jsonl, jobs in (("html", "jsonl", "default jobs"), ("html -j 1", "jsonl -j 1", "-j 1")):
                r = timed[html].median / timed[jsonl].median
                self.figure(r <= 3, "--format html on %s at most 3x its JSON Lines (%s): %.2fx" % (label, jobs, r))
            r = timed["html -j 1"].median / timed["html"].median
            self.figure(r > 1, "--format html on %s faster with the default jobs than -j 1: %.2fx" % (label, r))
        self.out.append("veldrun-probe --format html against JSON Lines (jobs: the default, -j %d, unless told; the %d"
                        " copies are %s)" % (self.threads, PAGE_COPIES, how))
        self.out += table(["input", "command", "median, ms", "peak RSS, KiB", "runs"], rows)
        self.out.append("")

    def million(self):
        """The 1,000,000-lump WAD: the probe against veldrun -f -l -y, and CSV against JSON Lines."""
        wad = self.data("lumps1000000.wad")
        if not os.path.exists(wad):
            self.figure(False, "no 1,000,000-lump WAD in the data")
            return
        commands = [("veldrun -f -l -y", [self.args.veldrun, "-f", "-l", "-y", wad]),
                    ("veldrun-probe", self.probe(wad)), ("veldrun-probe --lumps", self.probe("--lumps", wad)),
                    ("veldrun-probe --format csv", self.probe("--format", "csv", wad))]
        timed = self.timed("1,000,000 lumps", commands, 3)
        rows = []
        for key, _ in commands:
            t = timed[key]
            rows.append([key, fmt_ms(t.median), "%.2fx" % (t.median / timed["veldrun -f -l -y"].median), str(t.rss),
                         str(t.runs)])
            if key.startswith("veldrun-probe"):
                self.seen("%s on 1,000,000 lumps" % key, t)
        self.out.append("On the 1,000,000-lump WAD (--lumps is refused with CSV, so CSV's row has none)")
        self.out += table(["command", "median, ms", "/ veldrun", "peak RSS, KiB", "runs"], rows)
        self.out.append("")
        r = timed["veldrun-probe"].median / timed["veldrun -f -l -y"].median
        self.figure(r <= 1.5, "1,000,000 lumps: the probe at most 1.5x veldrun -f -l -y: %.2fx" % r)
        r = timed["veldrun-probe --format csv"].median / timed["veldrun-probe"].median
        self.figure(r <= 1.5, "1,000,000 lumps: CSV at most 1.5x JSON Lines: %.2fx" % r)

    def run(self, sections):
        started = time.perf_counter()
        self.out.append("veldrun-probe's figures (%d hardware threads; %s at the start)" % (self.threads, load_text()))
        self.out.append("Each table's commands interleaved round by round after one warm-up round; medians of the")
        self.out.append("timed rounds; peak RSS the largest of the runs (GNU time's); standard output to /dev/null.")
        self.out.append("")
        steps = {"survey": self.survey, "syscalls": self.syscalls, "threads": self.threads_sweep, "udmf": self.udmf,
                 "pk3": self.pk3, "page": self.page, "million": self.million}
        for name in SECTIONS:
            if name in sections:
                steps[name]()
        if self.pairs:
            self.out.append("Before and after, each pair interleaved in the runs above (before: --baseline-probe %s)"
                            % os.path.basename(self.args.baseline_probe))
            self.out += table(["where", "command", "before, ms", "after, ms", "speed-up", "before RSS, KiB",
                               "after RSS, KiB"],
                              [[where, name, fmt_ms(b.median), fmt_ms(a.median), "%.2fx" % (b.median / a.median),
                                str(b.rss), str(a.rss)] for where, name, b, a in self.pairs])
            self.out.append("")
        if self.peaks:
            worst, case = max(self.peaks)
            self.figure(worst <= 8 * MIB, "peak RSS at most 8 MiB in every case above: largest %d KiB (%s)"
                        % (worst, case))
        self.out.append("Figures of veldrun-probe (%.0f s)" % (time.perf_counter() - started))
        self.out += ["  [%s] %s" % ("met" if ok else "MISSED", text) for ok, text in self.figures]
        subprocess.run(["rm", "-rf", self.work], check=True)
        return self.out, self.figures


def add_arguments(parser):
    parser.add_argument("--probe-floor", default="",
                        help="bench_probe_floor; without it the probe's figures are skipped")
    parser.add_argument("--baseline-probe", default="",
                        help="an earlier veldrun-probe, timed beside --probe in every comparison: before and after")
    parser.add_argument("--udmf-reader", default="", help="bench_udmf, for the reader's speed beside the probe's")
    parser.add_argument("--section", action="append", choices=SECTIONS,
                        help="only this part of the probe's figures (again for more); all by default")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldrun", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--results", default="")
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--iwad", default="/usr/share/games/doom/freedoom2.wad")
    parser.add_argument("--revision", default="")
    add_arguments(parser)
    args = parser.parse_args()
    out = ["veldrun-probe's figures, %s; veldrun %s; %s, Linux %s" % (
        datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"), args.revision or "?",
        platform.machine(), platform.release())]
    lines, _ = Figures(args).run(args.section or SECTIONS)
    text = "\n".join(out + lines) + "\n"
    if args.results:
        os.makedirs(args.results, exist_ok=True)
        with open(os.path.join(args.results, "probe_figures.txt"), "w") as f:
            f.write(text)
    print(text)


if __name__ == "__main__":
    sys.exit(main())
