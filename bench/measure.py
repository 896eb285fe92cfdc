# Times veldrun, the I/O floor, DeuTex and omgifol on the generated WADs, and veldrun-probe where it is
# built; prints the table and draws the plot.
import argparse
import datetime
import glob
import json
import os
import platform
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

import probe_figures

WAD_SIZES = (1000, 32767, 65536, 1000000)
FOLDER_COUNTS = (1000, 10000)
MODES = (("-d -y", ["-d", "-y"]), ("-d -n -y", ["-d", "-n", "-y"]), ("-f -y", ["-f", "-y"]),
         ("-f -l -y", ["-f", "-l", "-y"]))
OMG_READ = "import omg,sys; omg.WadIO(sys.argv[1])"
MIB = 1024


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="veldrun-measure-")
        self.iwad_dir = os.path.join(self.work, "iwad")
        os.makedirs(self.iwad_dir)
        os.symlink(args.iwad, os.path.join(self.iwad_dir, "doom2.wad"))

    def commands(self, wad):
        """The measured commands on one WAD, by column name."""
        v, data = self.args.veldrun, self.args.data
        path = os.path.join(data, wad)
        columns = {"floor": [self.args.floor, path]}
        for name, switches in MODES:
            columns[name] = [v] + switches + [path]
        columns["DeuTex"] = [self.args.deutex, "-doom2", self.iwad_dir, "-wadir", path]
        columns["omgifol"] = [self.args.python, "-c", OMG_READ, path]
        return columns

    def check(self, command):
        """Runs a command once; None when it succeeds, else how it failed."""
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=self.work)
        if done.returncode == 0:
            return None
        if done.returncode < 0:
            return signal.Signals(-done.returncode).name
        lines = [line for line in done.stderr.decode("latin-1").splitlines() if line.strip()]
        return "exit %d" % done.returncode + (": " + lines[-1].strip()[:60] if lines else "")

    def hyperfine(self, named_commands, shell=False, runs=None):
        """Median seconds of each command over repeated runs, output to /dev/null."""
        export = os.path.join(self.work, "hyperfine.json")
        call = ["hyperfine", "--style", "basic", "--export-json", export]
        if runs:
            call += ["--warmup", "0", "--runs", str(runs)]
        else:
            call += ["--warmup", "2", "--min-runs", str(self.args.min_runs), "--max-runs", str(self.args.max_runs)]
        call += ["--shell", "bash"] if shell else ["-N"]
        for name, command in named_commands:
            call += ["--command-name=" + name, command if shell else shlex.join(command)]
        subprocess.run(call, check=True, stdout=sys.stderr, cwd=self.work)
        with open(export) as results:
            return {r["command"]: (r["median"], len(r["times"])) for r in json.load(results)["results"]}

    def peak_rss_kib(self, command, shell=False, runs=3):
        """The largest peak resident set size of some runs (three unless told), in KiB, from /usr/bin/time -v."""
        peak = 0
        for _ in range(runs):
            report = os.path.join(self.work, "time.txt")
            prefix = ["/usr/bin/time", "-v", "-o", report]
            full = prefix + (["bash", "-c", command] if shell else command)
            subprocess.run(full, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=self.work)
            with open(report) as text:
                for line in text:
                    if "Maximum resident set size" in line:
                        peak = max(peak, int(line.split(":")[1]))
        return peak


def fmt_ms(seconds):
    return "%.2f" % (seconds * 1000) if seconds < 0.1 else "%.1f" % (seconds * 1000)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldrun", required=True)
    parser.add_argument("--probe", default="", help="veldrun-probe; its rows are skipped when it does not exist")
    parser.add_argument("--floor", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--deutex", default=shutil.which("deutex") or "/usr/games/deutex")
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--iwad", default="/usr/share/games/doom/freedoom2.wad")
    parser.add_argument("--min-runs", type=int, default=10)
    parser.add_argument("--max-runs", type=int, default=50)
    parser.add_argument("--revision", default="")
    probe_figures.add_arguments(parser)
    args = parser.parse_args()
    for name in ("veldrun", "floor", "data", "results"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    bench = Bench(args)
    os.makedirs(args.results, exist_ok=True)

    wads = [("lumps%d.wad" % n, n) for n in WAD_SIZES] + [("things1000000.wad", None)]
    columns = ["floor"] + [name for name, _ in MODES] + ["DeuTex", "omgifol"]
    times, runs, rss, failures = {}, {}, {}, {}
    for wad, _ in wads:
        commands = bench.commands(wad)
        if wad.startswith("things"):
            commands["floor"] = [args.floor, "-t", os.path.join(args.data, wad)]
        timed = []
        for column in columns:
            failure = bench.check(commands[column])
            if failure:
                failures[wad, column] = failure
            else:
                timed.append((column, commands[column]))
                rss[wad, column] = bench.peak_rss_kib(commands[column])
        for column, (median, count) in bench.hyperfine(timed).items():
            times[wad, column], runs[wad, column] = median, count

    folders = []
    for count in FOLDER_COUNTS:
        folder = os.path.join(args.data, "files%d" % count)
        pattern = os.path.join(folder, "*.WAD")
        veldrun = [args.veldrun, "-f", "-y", pattern]  # the pattern reaches veldrun unexpanded
        failure = bench.check(veldrun)
        if failure:
            sys.exit("veldrun failed on %s: %s" % (pattern, failure))
        result = bench.hyperfine([("-f -y", veldrun)])
        floor_command = "%s %s/*.WAD" % (args.floor, folder)  # bash expands the pattern for the floor
        floor = bench.hyperfine([("floor", floor_command)], shell=True)
        folders.append((count, result["-f -y"], floor["floor"], bench.peak_rss_kib(veldrun),
                        bench.peak_rss_kib(floor_command, shell=True)))

    # Not a figure: the same folders with the names expanded by the shell, one argument a file,
    # as `veldrun -f -y *.WAD` gives them; each name is a search of its own.
    expanded = []
    for count in FOLDER_COUNTS:
        command = "%s -f -y %s/*.WAD" % (args.veldrun, os.path.join(args.data, "files%d" % count))
        result = bench.hyperfine([("expanded", command)], shell=True, runs=None if count <= 1000 else 2)
        names = sorted(glob.glob(os.path.join(args.data, "files%d" % count, "*.WAD")))
        expanded.append((count, result["expanded"], bench.peak_rss_kib([args.veldrun, "-f", "-y"] + names, runs=1)))

    out = []
    out.append("VELDRUN benchmark, %s" % datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"))
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    out.append("machine: %s, %d CPUs, Linux %s; veldrun %s; LANG=%s" % (
        cpu, os.cpu_count(), platform.release(), args.revision or "?", os.environ.get("LANG", "")))
    out.append("hyperfine medians over repeated runs (2 warm-up runs, %d to %d timed), standard output to /dev/null;"
               % (args.min_runs, args.max_runs))
    out.append("peak RSS: the largest of 3 runs under /usr/bin/time -v. The floor streams the header and directory")
    out.append("in 16-byte fread calls (with -t, on the THINGS level, also the THINGS lump in 10-byte reads).")
    out.append("")
    label = {wad: ("%d lumps" % n if n else "1 level, 1,000,000 things") for wad, n in wads}

    def cell(wad, column, value):
        if (wad, column) in failures:
            return "FAILS (%s)" % failures[wad, column]
        return value

    def per_wad_table(title, values, shown):
        """One row a WAD, one column a program, failures shown as failing."""
        out.append(title)
        header = ["WAD"] + ["floor"] + ["veldrun " + name for name, _ in MODES] + ["DeuTex -wadir", "omgifol WadIO"]
        rows = [[label[wad]] + [cell(wad, c, shown(values[wad, c]) if (wad, c) in values else "") for c in columns]
                for wad, _ in wads]
        out.extend(table(header, rows))

    per_wad_table("Median time, ms", times, fmt_ms)
    out.append("")
    out.append("Ratios of medians")
    header = ["WAD", "-f -y / floor", "-d -y / floor", "-d -n -y / floor", "DeuTex / -d -y", "omgifol / -f -y"]
    rows = []
    for wad, _ in wads:
        t = lambda c: times.get((wad, c))
        def ratio(a, b, peer=None):
            if peer and (wad, peer) in failures:
                return "DeuTex fails" if peer == "DeuTex" else "fails"
            return "%.2fx" % (t(a) / t(b)) if t(a) and t(b) else ""
        rows.append([label[wad], ratio("-f -y", "floor"), ratio("-d -y", "floor"), ratio("-d -n -y", "floor"),
                     ratio("DeuTex", "-d -y", "DeuTex"), ratio("omgifol", "-f -y", "omgifol")])
    out += table(header, rows)
    out.append("")
    per_wad_table("Peak resident set size, KiB", rss, str)
    out.append("")
    out.append("Many small WADs (16 lumps each) matched by one pattern")
    header = ["files", "veldrun -f -y, ms", "per file, us", "floor, ms", "floor per file, us", "veldrun RSS, KiB",
              "floor RSS, KiB"]
    rows = [[str(n), fmt_ms(v[0]), "%.1f" % (v[0] / n * 1e6), fmt_ms(f[0]), "%.1f" % (f[0] / n * 1e6), str(rv),
             str(rf)] for n, v, f, rv, rf in folders]
    out += table(header, rows)
    out.append("The floor gets the files from bash's expansion of the pattern, which its time and RSS include;")
    out.append("DeuTex and omgifol read one file per run, so they have no row here.")
    out.append("")
    out.append("The same folders with the names expanded by bash, one argument a file (not a figure; the RSS is")
    out.append("of veldrun started with the expanded names, without bash)")
    header = ["files", "veldrun -f -y DIR/*.WAD, ms", "per file, us", "timed runs", "veldrun RSS, KiB"]
    rows = [[str(n), fmt_ms(v[0]), "%.1f" % (v[0] / n * 1e6), str(v[1]), str(r)] for n, v, r in expanded]
    out += table(header, rows)
    out.append("")

    figures = []
    million, small = "lumps1000000.wad", "lumps1000.wad"
    r = times[million, "-f -y"] / times[million, "floor"]
    figures.append((r <= 2, "-f -y on 1,000,000 lumps at most 2x the floor: %.2fx" % r))
    if ("lumps32767.wad", "DeuTex") in times:
        r = times["lumps32767.wad", "DeuTex"] / times["lumps32767.wad", "-d -y"]
        figures.append((r >= 10, "-d -y on 32,767 lumps at least 10x faster than DeuTex: %.1fx" % r))
    else:
        figures.append((False, "DeuTex failed on 32,767 lumps: %s" % failures.get(("lumps32767.wad", "DeuTex"))))
    r = times[million, "omgifol"] / times[million, "-f -y"] if (million, "omgifol") in times else 0
    figures.append((r >= 20, "-f -y on 1,000,000 lumps at least 20x faster than omgifol: %.1fx" % r))
    ours = {k: v for k, v in rss.items() if k[1] in dict(MODES)}
    ours.update({("files%d" % n, "-f -y"): rv for n, _, _, rv, _ in folders})
    worst = max(ours.values())
    figures.append((worst <= 4 * MIB, "peak RSS at most 4 MiB in every veldrun case: largest %d KiB" % worst))
    spread = max(abs(rss[million, m] - rss[small, m]) for m, _ in MODES)
    figures.append((spread <= MIB, "peak RSS within 1 MiB between 1,000 and 1,000,000 lumps: largest gap %d KiB"
                    % spread))
    per_file = [v[0] / n for n, v, _, _, _ in folders]
    growth = per_file[-1] / per_file[0]
    figures.append((growth <= 1.1, "time per file, 10,000 files against 1,000: %.2fx (flat within 10%%)" % growth))
    figures += probe_section(bench, args, out, times)
    figures += pk3_section(bench, args, out)
    figures += release_zips_section(bench, args, out)
    figures += pictures_section(bench, args, out)
    figures += page_section(bench, args, out)
    out.append("Figures")
    out += ["  [%s] %s" % ("met" if ok else "MISSED", text) for ok, text in figures]
    if args.probe and os.access(args.probe, os.X_OK) and args.probe_floor:
        # The probe's own figures, each comparison interleaved in one run; also kept on their own.
        lines, _ = probe_figures.Figures(args).run(args.section or probe_figures.SECTIONS)
        out += [""] + lines
        with open(os.path.join(args.results, "probe_figures.txt"), "w") as f:
            f.write("\n".join(out[:2] + [""] + lines) + "\n")

    text = "\n".join(out) + "\n"
    with open(os.path.join(args.results, "table.txt"), "w") as f:
        f.write(text)
    print(text)
    plot(args.results, wads, columns, times, failures)
    shutil.rmtree(bench.work)


def probe_section(bench, args, out, times):
    """veldrun-probe with one worker and with all hardware threads against veldrun -f -l -y and the
    omgifol script on the 10,000 WADs and the 1,000,000-lump WAD, and its peak RSS with and without
    --lumps; the figures it is held to. Without a built veldrun-probe only the omgifol row is measured."""
    threads = os.cpu_count()
    folder = os.path.join(args.data, "files10000")
    million = os.path.join(args.data, "lumps1000000.wad")
    here = os.path.dirname(os.path.abspath(__file__))
    veldrun = [args.veldrun, "-f", "-l", "-y", os.path.join(folder, "*.WAD")]  # the pattern unexpanded
    omgifol = [args.python, os.path.join(here, "omgifol_levels.py"), folder]
    probe = args.probe if args.probe and os.access(args.probe, os.X_OK) else None
    rows = [("veldrun -f -l -y DIR/*.WAD", veldrun, times.get(("lumps1000000.wad", "-f -l -y")), None)]
    if probe:
        for jobs in (1, threads):
            rows.append(("veldrun-probe -j %d DIR" % jobs, [probe, "-j", str(jobs), folder],
                         None, [probe, "-j", str(jobs), million]))
    # A real IWAD, whose maps the probe reads lump by lump where veldrun reads only THINGS.
    iwad_rows = []
    if os.path.exists(args.iwad):
        iwad_rows.append(("veldrun -f -l -y IWAD", [args.veldrun, "-f", "-l", "-y", args.iwad]))
        if probe:
            iwad_rows.append(("veldrun-probe -j 1 IWAD", [probe, "-j", "1", args.iwad]))
    failures = {}
    folder_times, file_times, rss = {}, {}, {}
    for name, command, _, on_million in rows + [("omgifol_levels.py DIR", omgifol, None, None)]:
        failure = bench.check(command)
        if failure:
            failures[name] = failure
            continue
        folder_times[name] = bench.hyperfine([(name, command)], runs=3 if command is omgifol else None)[name][0]
        if on_million:
            file_times[name] = bench.hyperfine([(name, on_million)])[name][0]
    iwad_times = {}
    for name, command in iwad_rows:
        failure = bench.check(command)
        if failure:
            failures[name] = failure
        else:
            iwad_times[name] = bench.hyperfine([(name, command)])[name][0]
    if probe:
        # With the default jobs (all hardware threads), as a run without -j goes, and with -j 1.
        for lumps in ([], ["--lumps"]):
            for label, target in (("10,000 WADs", folder), ("1,000,000 lumps", million)):
                rss[label, bool(lumps)] = bench.peak_rss_kib([probe] + lumps + [target])
        rss["10,000 WADs, -j 1", False] = bench.peak_rss_kib([probe, "-j", "1", folder])

    out.append("")
    out.append("veldrun-probe against veldrun -f -l -y and omgifol (%d hardware threads; standard output to /dev/null)"
               % threads)
    if not probe:
        out.append("veldrun-probe is not built (%s): its rows and figures are skipped" % (args.probe or "no --probe"))
    header = ["command", "10,000 WADs, ms", "1,000,000-lump WAD, ms"]
    table_rows = []
    for name, _, million_time, _ in rows + [("omgifol_levels.py DIR", None, None, None)]:
        if name in failures:
            table_rows.append([name, "FAILS (%s)" % failures[name], ""])
            continue
        on_file = file_times.get(name, million_time)
        table_rows.append([name, fmt_ms(folder_times[name]), fmt_ms(on_file) if on_file else ""])
    out += table(header, table_rows)
    out.append("veldrun's 1,000,000-lump time is its -f -l -y of the table above; the probe reads the folder itself.")
    if iwad_rows:
        out.append("")
        out.append("On %s (the probe reads every map's lumps; veldrun its THINGS lumps)" % os.path.basename(args.iwad))
        out += table(["command", "ms"], [[name, "FAILS (%s)" % failures[name] if name in failures
                                           else fmt_ms(iwad_times[name])] for name, _ in iwad_rows])
    if rss:
        out.append("")
        out.append("veldrun-probe peak RSS, KiB (the default jobs, all hardware threads, unless told)")
        out += table(["input", "without --lumps", "with --lumps"],
                     [[label, str(rss[label, False]), str(rss.get((label, True), ""))]
                      for label in ("10,000 WADs", "1,000,000 lumps", "10,000 WADs, -j 1")])
    out.append("")

    figures = []
    if not probe:
        return figures
    failed = [name for name, _, _, _ in rows if name in failures]
    if failed:
        return [(False, "%s fails: %s" % (name, failures[name])) for name in failed]
    one, every = "veldrun-probe -j 1 DIR", "veldrun-probe -j %d DIR" % threads
    reference = "veldrun -f -l -y DIR/*.WAD"
    r = folder_times[one] / folder_times[reference]
    figures.append((r <= 1.5, "probe -j 1 on 10,000 WADs within 1.5x of veldrun -f -l -y: %.2fx" % r))
    figures.append((r <= 2, "probe -j 1 with the map analysis on 10,000 WADs within 2x of veldrun -f -l -y: %.2fx" % r))
    if len(iwad_times) == 2:
        r = iwad_times["veldrun-probe -j 1 IWAD"] / iwad_times["veldrun -f -l -y IWAD"]
        figures.append((r <= 2, "probe -j 1 with the map analysis on %s within 2x of veldrun -f -l -y: %.2fx"
                        % (os.path.basename(args.iwad), r)))
    r = file_times[one] / times["lumps1000000.wad", "-f -l -y"]
    figures.append((r <= 1.5, "probe -j 1 on 1,000,000 lumps within 1.5x of veldrun -f -l -y: %.2fx" % r))
    many = threads >= 8
    r = folder_times[one] / folder_times[every]
    figures.append((r >= 3 or not many, "probe -j %d at least 3x faster than -j 1 on 10,000 WADs: %.2fx%s"
                    % (threads, r, "" if many else " (fewer than 8 threads: not held)")))
    if "omgifol_levels.py DIR" in folder_times:
        omg_time = folder_times["omgifol_levels.py DIR"]
        r = omg_time / folder_times[one]
        figures.append((r >= 5, "probe -j 1 at least 5x faster than omgifol on 10,000 WADs: %.1fx" % r))
        r = omg_time / folder_times[every]
        figures.append((r >= 50 or not many, "probe -j %d at least 50x faster than omgifol on 10,000 WADs: %.1fx%s"
                        % (threads, r, "" if many else " (fewer than 8 threads: not held)")))
    worst = max(rss.values())
    figures.append((worst <= 8 * MIB, "probe peak RSS at most 8 MiB, with and without --lumps: largest %d KiB" % worst))
    return figures


def pk3_section(bench, args, out):
    """veldrun-probe on a PK3 of the 1,000 small WADs as maps/*.wad against the same WADs as a folder of
    plain files (both with one worker: an archive is one file); its figures."""
    probe = args.probe if args.probe and os.access(args.probe, os.X_OK) else None
    if not probe:
        return []
    pk3 = os.path.join(args.data, "files1000.pk3")
    folder = os.path.join(args.data, "files1000")
    commands = [("veldrun-probe -j 1 files1000.pk3", [probe, "-j", "1", pk3]),
                ("veldrun-probe -j 1 DIR (the same 1,000 WADs)", [probe, "-j", "1", folder])]
    for name, command in commands:
        failure = bench.check(command)
        if failure:
            return [(False, "%s fails: %s" % (name, failure))]
    timed = bench.hyperfine(commands)
    rss = {name: bench.peak_rss_kib(command) for name, command in commands}
    out.append("veldrun-probe on a PK3 of 1,000 member WADs, a map each, and on the same WADs as files")
    out += table(["command", "median, ms", "peak RSS, KiB"],
                 [[name, fmt_ms(timed[name][0]), str(rss[name])] for name, _ in commands])
    out.append("")
    archive, files = timed[commands[0][0]][0], timed[commands[1][0]][0]
    worst = rss[commands[0][0]]
    return [(archive <= 2 * files, "probe on the 1,000-map PK3 within 2x of the same WADs as files: %.2fx"
             % (archive / files)),
            (worst <= 8 * MIB, "probe peak RSS on the 1,000-map PK3 at most 8 MiB: %d KiB" % worst)]


def release_zips_section(bench, args, out):
    """veldrun-probe on a folder of 1,000 zips, each of one small WAD and its text file as releases ship
    them, against the same WADs as plain files with one worker, and the zips with the default jobs; its
    figures."""
    probe = args.probe if args.probe and os.access(args.probe, os.X_OK) else None
    zips = os.path.join(args.data, "zips1000")
    if not probe or not os.path.isdir(zips):
        return []
    threads = os.cpu_count()
    folder = os.path.join(args.data, "files1000")
    commands = [("veldrun-probe -j 1 ZIPS (1,000 zips of a WAD and its text)", [probe, "-j", "1", zips]),
                ("veldrun-probe -j 1 DIR (the same 1,000 WADs as files)", [probe, "-j", "1", folder]),
                ("veldrun-probe ZIPS (-j %d)" % threads, [probe, zips])]
    for name, command in commands:
        failure = bench.check(command)
        if failure:
            return [(False, "%s fails: %s" % (name, failure))]
    timed = bench.hyperfine(commands)
    rss = {name: bench.peak_rss_kib(command) for name, command in commands}
    out.append("veldrun-probe on 1,000 release zips (a WAD and its text each) and on the same WADs as files")
    out += table(["command", "median, ms", "peak RSS, KiB"],
                 [[name, fmt_ms(timed[name][0]), str(rss[name])] for name, _ in commands])
    out.append("")
    zipped, files, parallel = (timed[name][0] for name, _ in commands)
    many = threads >= 8
    worst = max(rss[commands[0][0]], rss[commands[2][0]])
    return [(zipped <= 1.5 * files, "probe -j 1 on 1,000 release zips within 1.5x of the same WADs as files: %.2fx"
             % (zipped / files)),
            (zipped >= 3 * parallel or not many, "probe on 1,000 release zips at least 3x faster with -j %d than"
             " -j 1: %.2fx%s" % (threads, zipped / parallel, "" if many else " (fewer than 8 threads: not held)")),
            (worst <= 8 * MIB, "probe peak RSS on 1,000 release zips at most 8 MiB: %d KiB" % worst)]


def pictures_section(bench, args, out):
    """veldrun-probe --svg on the IWAD's maps against the probe without it, with the default jobs and with
    -j 1, into a folder that holds the pictures of the run before; its figure."""
    probe = args.probe if args.probe and os.access(args.probe, os.X_OK) else None
    if not probe or not os.path.exists(args.iwad):
        return []
    pictures = os.path.join(bench.work, "pictures")
    commands = [("veldrun-probe IWAD", [probe, args.iwad]),
                ("veldrun-probe --svg DIR IWAD", [probe, "--svg", pictures, args.iwad]),
                ("veldrun-probe -j 1 IWAD", [probe, "-j", "1", args.iwad]),
                ("veldrun-probe -j 1 --svg DIR IWAD", [probe, "-j", "1", "--svg", pictures, args.iwad])]
    for name, command in commands:
        failure = bench.check(command)
        if failure:
            return [(False, "%s fails: %s" % (name, failure))]
    timed = bench.hyperfine(commands)
    out.append("veldrun-probe --svg on %s (the default jobs, all hardware threads, unless told)"
               % os.path.basename(args.iwad))
    out += table(["command", "median, ms"], [[name, fmt_ms(timed[name][0])] for name, _ in commands])
    out.append("")
    drawn = timed["veldrun-probe --svg DIR IWAD"][0]
    plain = min(timed["veldrun-probe IWAD"][0], timed["veldrun-probe -j 1 IWAD"][0])
    return [(drawn <= 3 * plain, "probe --svg on %s within 3x of the probe without it (the faster of the default"
             " jobs and -j 1): %.2fx" % (os.path.basename(args.iwad), drawn / plain))]


def page_section(bench, args, out):
    """veldrun-probe --format html on the IWAD against its JSON Lines, with the default jobs and with -j 1;
    its figure."""
    probe = args.probe if args.probe and os.access(args.probe, os.X_OK) else None
    if not probe or not os.path.exists(args.iwad):
        return []
    commands = [("veldrun-probe IWAD", [probe, args.iwad]),
                ("veldrun-probe --format html IWAD", [probe, "--format", "html", args.iwad]),
                ("veldrun-probe -j 1 IWAD", [probe, "-j", "1", args.iwad]),
                ("veldrun-probe -j 1 --format html IWAD", [probe, "-j", "1", "--format", "html", args.iwad])]
    for name, command in commands:
        failure = bench.check(command)
        if failure:
            return [(False, "%s fails: %s" % (name, failure))]
    timed = bench.hyperfine(commands)
    out.append("veldrun-probe --format html on %s (the default jobs, all hardware threads, unless told)"
               % os.path.basename(args.iwad))
    out += table(["command", "median, ms"], [[name, fmt_ms(timed[name][0])] for name, _ in commands])
    out.append("")
    page = timed["veldrun-probe --format html IWAD"][0]
    plain = min(timed["veldrun-probe IWAD"][0], timed["veldrun-probe -j 1 IWAD"][0])
    return [(page <= 3 * plain, "probe --format html on %s within 3x of its JSON Lines (the faster of the default"
             " jobs and -j 1): %.2fx" % (os.path.basename(args.iwad), page / plain))]


def table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    return [line(header), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]


def plot(results, wads, columns, times, failures):
    data = os.path.join(results, "times.dat")
    with open(data, "w") as f:
        f.write("# lumps " + " ".join('"%s"' % c for c in columns) + "  (median ms; ? = failed)\n")
        for wad, n in wads:
            if n:
                f.write("%d %s\n" % (n, " ".join("%.4f" % (times[wad, c] * 1000) if (wad, c) in times else "?"
                                                   for c in columns)))
    titles = {"floor": "floor (16-byte fread of the directory)", "DeuTex": "DeuTex -wadir",
              "omgifol": "omgifol WadIO"}
    failed = sorted({(n, c, failures[wad, c]) for (wad, c) in failures for w, n in wads if w == wad and n})
    labels = ["set label %d '%s fails on %s lumps: %s' at graph 0.98, graph %.2f right" % (
        i + 1, column, "{:,}".format(n), how.replace("'", ""), 0.05 + 0.05 * i)
        for i, (n, column, how) in enumerate(failed)]
    if failed:
        for column in sorted({c for _, c, _ in failed}):
            titles[column] = titles.get(column, column) + " (fails at %s lumps)" % ", ".join(
                "{:,}".format(n) for n, c, _ in failed if c == column)
    plots = ", ".join("'%s' using 1:%d with linespoints title '%s'" % (
        data, i + 2, titles.get(c, "veldrun " + c)) for i, c in enumerate(columns))
    script = "\n".join([
        "set terminal pngcairo size 1000,650 noenhanced",
        "set output '%s'" % os.path.join(results, "times.png"),
        "set datafile missing '?'",
        "set logscale xy",
        "set xlabel 'lumps in the WAD'",
        "set ylabel 'median wall time, ms'",
        "set title 'Directory read time against lump count (standard output to /dev/null)'",
        "set key top left",
        "set grid",
        "set xrange [700:1500000]",
        "set xtics ('1,000' 1000, '32,767' 32767, '65,536' 65536, '1,000,000' 1000000)",
    ] + labels + ["plot " + plots])
    subprocess.run(["gnuplot"], input=script.encode(), check=True)


if __name__ == "__main__":
    main()
