#!/usr/bin/env python3
"""The installation benchmark: builds the product's installers (ours with tolp, the peer's with makensis),
installs each silently under Wine in interleaved rounds, verifies every installed tree against the
generator's list, measures memory in a run of its own, and writes the report (markdown) with the goals as
ratios. scripts/bench-install is the one command that runs it; see there for the options.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_wine import BenchPrefix, windows_path  # noqa: E402

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[2]
MB = 1 << 20
TARGET = r"C:\bench\target"


def sha256_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for piece in iter(lambda: f.read(1 << 20), b""):
            h.update(piece)
    return h.hexdigest()


# ---- building ----------------------------------------------------------------------------------------------

def timed_build(command, cwd, log):
    """Runs a build under /usr/bin/time -v; (seconds, peak RSS bytes, exit code)."""
    start = time.perf_counter()
    with open(log, "wb") as out:
        done = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    text = Path(log).read_text(errors="replace")
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    return seconds, int(peak.group(1)) * 1024 if peak else 0, done.returncode


class Builds:
    """The installers of one product folder. A build is done again only when its inputs changed (the tool,
    the runtime, the manifest, the arguments); its figures are kept beside it."""

    def __init__(self, product, out, tolp, stub, side_by_side=False):
        self.product, self.out, self.tolp, self.stub = Path(product), Path(out), Path(tolp), Path(stub)
        self.side_by_side = side_by_side  # part of the key: times measured side by side are not reused alone
        self.out.mkdir(parents=True, exist_ok=True)
        self.results = {}

    def inputs_key(self, files, args):
        h = hashlib.sha256((" ".join(args) + (" side by side" if self.side_by_side else "")).encode())
        for f in files:
            h.update(sha256_file(f).encode())
        return h.hexdigest()

    def build(self, name, command, inputs, output, cwd):
        record = self.out / f"{name}.build.json"
        key = self.inputs_key(inputs, command)
        if record.exists() and output.exists():
            old = json.loads(record.read_text())
            if old.get("key") == key:
                self.results[name] = old
                return old
        seconds, peak, code = timed_build(command, cwd, self.out / f"{name}.build.log")
        result = {"key": key, "seconds": seconds, "peak": peak, "code": code,
                  "size": output.stat().st_size if code == 0 and output.exists() else 0, "output": str(output)}
        if code == 0:
            # The volumes belong to the installer's size.
            result["size"] += sum(p.stat().st_size for p in output.parent.glob(f"{output.stem}*.ZEP"))
        record.write_text(json.dumps(result))
        self.results[name] = result
        return result

    def ours(self, name, manifest, extra=()):
        output = self.out / f"{name}.exe"
        command = [str(self.tolp), "build", str(self.product / manifest), "-o", str(output), "--stub",
                   str(self.stub)] + list(extra)
        return self.build(name, command, [self.tolp, self.stub, self.product / manifest], output, self.product)

    def peer(self, name, script):
        output = self.product / f"{name}.exe"
        makensis = shutil.which("makensis")
        command = [makensis, "-V1", script]  # the script names its output, beside it
        return self.build(name, command, [Path(makensis), self.product / script], output, self.product)


def tolp_levels(tolp):
    """The smallest-output level tolp build accepts, or None when it has no --level option."""
    help_text = subprocess.run([str(tolp), "build", "--help"], capture_output=True, text=True).stdout
    line = next((l for l in help_text.splitlines() if "--level" in l), None)
    if line is None:
        return None
    numbers = [int(n) for n in re.findall(r"\b(\d+)\b", line)]
    return max(numbers) if numbers else None


# ---- verifying ---------------------------------------------------------------------------------------------

def verify_tree(root, product, hash_every=50):
    """'' when root holds exactly the product's files with their sizes and times and the sampled files (every
    hash_every-th and all large ones) have their SHA-256; else what is wrong."""
    root = Path(root)
    if not root.is_dir():
        return "no target folder"
    found = {}
    for folder, _, names in os.walk(root):
        for n in names:
            path = Path(folder) / n
            found[path.relative_to(root).as_posix().lower()] = path
    files = product["files"]
    if len(found) != len(files):
        return f"{len(found)} files, expected {len(files)}"
    total = 0
    for i, entry in enumerate(files):
        path = found.get(entry["path"].lower())
        if path is None:
            return f"missing {entry['path']}"
        st = path.stat()
        total += st.st_size
        if st.st_size != entry["size"]:
            return f"{entry['path']}: {st.st_size} bytes, expected {entry['size']}"
        if int(st.st_mtime) != entry["mtime"]:
            return f"{entry['path']}: time {int(st.st_mtime)}, expected {entry['mtime']}"
        if (i % hash_every == 0 or entry["size"] >= product["large"]) and sha256_file(path) != entry["sha256"]:
            return f"{entry['path']}: wrong bytes"
    if total != product["total_bytes"]:
        return f"{total} bytes, expected {product['total_bytes']}"
    return ""


# ---- installing --------------------------------------------------------------------------------------------

class Installer:
    def __init__(self, name, label, program, args, kind):
        self.name, self.label, self.program, self.args, self.kind = name, label, program, args, kind
        self.times, self.failures, self.memory = [], [], None


def installer_args(kind, target):
    return {"ours": ["/a", f"/d:{target}"], "nsis": ["/S", f"/D={target}"], "floor": [target],
            "xcopy": [target, "/E", "/I", "/Q", "/H", "/K", "/Y"], "empty": []}[kind]


def clear_target(prefix):
    shutil.rmtree(prefix.drive_c() / "bench", ignore_errors=True)
    subprocess.run(["sync"])


def run_once(prefix, inst, product, timeout, sample=0.0):
    """One install into a fresh target; (run, verification text)."""
    clear_target(prefix)
    target_dir = prefix.drive_c() / "bench" / "target"
    args = list(inst.args) + installer_args(inst.kind, TARGET)
    watch = {"last": target_dir / product["files"][-1]["path"]} if inst.kind != "empty" else None
    run = prefix.run(inst.program, args, timeout=timeout, sample_interval=sample, watch=watch)
    if run.timed_out:
        shown = f"; the screen then: {run.screenshot}" if run.screenshot else ""
        return run, f"timed out after {timeout} s (a box, or a hang{shown})"
    if inst.kind == "empty":
        return run, "" if run.exit_code == 0 else f"exit code {run.exit_code}"
    problem = verify_tree(target_dir, product)
    # Our runtime ends a complete silent install with exit code 1, so for it only the tree counts.
    if problem and inst.kind != "ours" and run.exit_code != 0:
        problem = f"exit code {run.exit_code}; {problem}"
    return run, problem


def run_rounds(prefix, installers, product, rounds, timeout, log):
    for r in range(rounds):
        shift = r % len(installers)
        for inst in installers[shift:] + installers[:shift]:
            run, problem = run_once(prefix, inst, product, timeout)
            if problem:
                inst.failures.append(problem)
            else:
                inst.times.append(run.seconds)
            log(f"round {r + 1}/{rounds} {inst.name}: {run.seconds:.2f} s exit {run.exit_code}"
                + (f" WRONG: {problem}" if problem else ""))
    for inst in installers:
        if inst.kind == "empty" or len(inst.failures) == rounds:
            continue
        run, problem = run_once(prefix, inst, product, timeout, sample=0.015)
        inst.memory = run
        log(f"memory {inst.name}: private {run.peak_private / MB:.1f} MB, anonymous {run.peak_anonymous / MB:.1f} MB,"
            f" peak RSS {run.max_rss / MB:.1f} MB ({run.samples} samples)" + (f" WRONG: {problem}" if problem else ""))
    clear_target(prefix)


# ---- report ------------------------------------------------------------------------------------------------

def fmt_s(x):
    return f"{x:.2f} s" if x is not None else "-"


def fmt_mb(x):
    return f"{x / MB:.1f} MB" if x else "-"


def ratio_line(goal, value, limit, note=""):
    if value is None or limit is None or not limit:
        return f"| {goal} | - | not measured{note} |"
    r = value / limit
    return f"| {goal} | {r:.2f} | {'met' if r <= 1 else 'not met'}{note} |"


def runtime_size(stub):
    script = REPO / "tests" / "bench" / "runtime_size"
    if script.exists() and os.access(script, os.X_OK):
        done = subprocess.run([str(script)], capture_output=True, text=True, cwd=REPO)
        if done.returncode == 0 and done.stdout.strip():
            return done.stdout.strip(), None
    size = Path(stub).stat().st_size
    return f"`stat` of {Path(stub).name}: {size:,} bytes", size


def best(inst):
    return min(inst.times) if inst and inst.times else None


def median(inst):
    return statistics.median(inst.times) if inst and inst.times else None


def write_report(args, product, builds, installers, level, large_lines):
    by = {i.name: i for i in installers}
    empty = median(by.get("empty"))
    lines = [f"# Installation benchmark ({product['preset']} product)", "",
             f"{product['file_count']:,} files, {product['total_bytes']:,} bytes; {args.rounds} interleaved rounds "
             f"(round r runs every installer once, the order rotated by r); one win32 Wine prefix posing as "
             f"Windows XP ({subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()}),"
             f" persistent wineserver, Xvfb, TZ=UTC; each install into a fresh folder, deleted and synced "
             f"outside the timing. Every run is verified (file count, total bytes, every file's size and time, "
             f"SHA-256 of every 50th file and of each file of 8 MB or more); a wrong install counts as a failure, "
             f"not as a time. Machine: {os.cpu_count()} CPUs, load average at the start "
             f"{os.getloadavg()[0]:.1f}.", "",
             "## Building", "", "| installer | build time | build peak RSS | size |", "|---|---|---|---|"]
    for name, label in BUILD_LABELS:
        b = builds.get(name)
        if not b:
            continue
        if b["code"] != 0:
            lines.append(f"| {label} | failed (exit {b['code']}, see {name}.build.log) | | |")
            continue
        lines.append(f"| {label} | {b['seconds']:.1f} s | {fmt_mb(b['peak'])} | {b['size']:,} |")
    lines += ["", "Builds ran " + ("side by side (their times disturb each other)" if args.parallel_builds
                                   else "one after the other") + "; peak RSS from /usr/bin/time -v."]
    if level is None:
        lines += ["", "tolp build has no `--level` option in this build: no smallest-level installer."]
    else:
        lines += ["", f"Smallest level: `tolp build --level {level}`."]
    lines += ["", "## Installing", "",
              "Time from the start of `wine` to the exit of the installer process. net = min minus the median "
              "of the empty process (the cost of starting any Wine process).", "",
              "| installer | min | median | net min | verified rounds | peak private | peak anonymous | peak RSS |",
              "|---|---|---|---|---|---|---|---|"]
    for inst in installers:
        m = inst.memory
        net = best(inst) - empty if best(inst) is not None and empty is not None and inst.kind != "empty" else None
        lines.append(f"| {inst.label} | {fmt_s(best(inst))} | {fmt_s(median(inst))} | {fmt_s(net)} | "
                     f"{len(inst.times)}/{args.rounds} | {fmt_mb(m.peak_private if m else 0)} | "
                     f"{fmt_mb(m.peak_anonymous if m else 0)} | {fmt_mb(m.max_rss if m else 0)} |")
    if args.profile:
        lines += ["", "CPU of the memory run (user + system seconds): the installer process, the wineserver, Xvfb; "
                  "last file seen = when the product's last file first existed (sampled every 15 ms).", "",
                  "| installer | wall | last file seen | installer | of it system | wineserver | Xvfb |",
                  "|---|---|---|---|---|---|---|"]
        for inst in installers:
            m = inst.memory
            if m:
                seen = m.marks.get("last")
                lines.append(f"| {inst.label} | {m.seconds:.2f} s | {fmt_s(seen)} | {m.cpu['process']:.2f} | "
                             f"{m.cpu['process_system']:.2f} | {m.cpu['server']:.2f} | {m.cpu['display']:.2f} |")
    failures = [(i.label, f) for i in installers for f in sorted(set(i.failures))]
    if failures:
        lines += ["", "Failed runs:", ""] + [f"- {label}: {f}" for label, f in failures]
    lines += ["", "Memory is measured in one more run of each installer, from the Linux side: the Windows process "
              "is the Linux process that `wine` execs into. peak private = the largest sampled "
              "Private_Clean + Private_Dirty + Private_Hugetlb of /proc/PID/smaps_rollup (every 15 ms); it also "
              "counts file pages that only this process maps, such as the installer's own image. peak anonymous "
              "= the largest sampled Anonymous (memory the process allocated and touched: the closest to "
              "Windows' private bytes). peak RSS = the kernel's high-water mark (ru_maxrss), exact, like "
              "Windows' PeakWorkingSetSize. Under Wine 8, GetProcessMemoryInfo gives PrivateUsage 0, "
              "PagefileUsage the present anonymous memory and PeakPagefileUsage the same (no peak is kept), and "
              "PeakWorkingSetSize the kernel's VmHWM (tests/bench/product/memory_probe.cpp shows it): only the "
              "working set peak is meaningful there, so the figures come from Linux."]
    g = builds.get
    size = lambda n: g(n)["size"] if g(n) and g(n)["code"] == 0 else None  # noqa: E731
    secs = lambda n: g(n)["seconds"] if g(n) and g(n)["code"] == 0 else None  # noqa: E731
    peak = lambda n: g(n)["peak"] if g(n) and g(n)["code"] == 0 else None  # noqa: E731
    t = lambda n: best(by.get(n))  # noqa: E731
    ours_memory = [i.memory.peak_anonymous for i in installers if i.kind == "ours" and i.memory]
    ours_private = [i.memory.peak_private for i in installers if i.kind == "ours" and i.memory]
    runtime_text, runtime_bytes = runtime_size(args.stub)
    lines += ["", "## Goals", "", "Ratios of this run (value / limit; at most 1.00 meets the goal).", "",
              "| goal | ratio | |", "|---|---|---|",
              ratio_line("install time, ours compressed <= 0.7 x peer solid zlib", t("ours-compressed"),
                         0.7 * t("nsis-zlib") if t("nsis-zlib") else None),
              ratio_line("install time, ours compressed <= 0.7 x peer solid lzma", t("ours-compressed"),
                         0.7 * t("nsis-lzma") if t("nsis-lzma") else None),
              ratio_line("install time, ours stored <= 0.7 x peer stored", t("ours-stored"),
                         0.7 * t("nsis-off") if t("nsis-off") else None),
              ratio_line("install time, ours stored <= 1.3 x plain-write floor", t("ours-stored"),
                         1.3 * t("floor") if t("floor") else None),
              ratio_line("peak private memory (anonymous) <= 64 MB", max(ours_memory) if ours_memory else None,
                         64 * MB),
              ratio_line("peak private memory (smaps private) <= 64 MB", max(ours_private) if ours_private else None,
                         64 * MB),
              ratio_line("build time at the default <= makensis zlib's", secs("ours-compressed"), secs("nsis-zlib")),
              ratio_line("default size <= peer zlib installer", size("ours-compressed"), size("nsis-zlib")),
              ratio_line("smallest level size <= peer lzma installer", size("ours-smallest"), size("nsis-lzma"),
                         "" if level is not None else " (no --level)"),
              ratio_line("build peak memory <= 256 MB", max(filter(None, [peak(n) for n in ("ours-compressed",
                         "ours-smallest", "ours-stored")]), default=None), 256 * MB),
              ratio_line("runtime size <= 91 KB", runtime_bytes, 91 * 1024) if runtime_bytes
              else f"| runtime size | | {runtime_text} |"]
    if runtime_bytes:
        lines += ["", f"Runtime: {runtime_text}."]
    lines += large_lines
    text = "\n".join(lines) + "\n"
    Path(args.report).parent.mkdir(parents=True, exist_ok=True)
    Path(args.report).write_text(text)
    return text


BUILD_LABELS = [("ours-compressed", "ours, compressed (default)"), ("ours-smallest", "ours, smallest level"),
                ("ours-stored", "ours, stored"), ("nsis-zlib", "NSIS solid zlib"),
                ("nsis-lzma", "NSIS solid lzma"), ("nsis-off", "NSIS stored (SetCompress off)"),
                ("ours-large-file", "ours, large, data_in_file"),
                ("ours-large-volumes", "ours, large, volumes")]


# ---- the large product -------------------------------------------------------------------------------------

def large_part(args, prefix, log):
    folder = Path(args.work) / "product-large"
    subprocess.run([str(HERE / "make_product"), "--preset", "large", "--out", str(folder)], check=True)
    product = json.loads((folder / "product.json").read_text())
    builds = Builds(folder, Path(args.work) / "installers-large", args.tolp, args.stub)  # always two at once
    jobs = [("ours-large-file", "tolp-compressed-file.toml"), ("ours-large-volumes", "tolp-compressed-volumes.toml")]
    results = parallel(lambda job: builds.ours(*job), jobs)
    lines = ["", "## The large product", "",
             f"{product['file_count']:,} files, {product['total_bytes']:,} bytes, mostly large files; the two "
             "installers built side by side, installed once each in the same win32 prefix, verified, memory "
             "sampled as above.", "",
             "| installer | build time | build peak RSS | size | install | result | peak anonymous | peak RSS |",
             "|---|---|---|---|---|---|---|---|"]
    for (name, _), b in zip(jobs, results):
        label = dict(BUILD_LABELS)[name]
        if b["code"] != 0:
            lines.append(f"| {label} | build failed (exit {b['code']}) | | | | | | |")
            continue
        inst = Installer(name, label, b["output"], [], "ours")
        run, problem = run_once(prefix, inst, product, args.large_timeout, sample=0.015)
        result = "verified" if not problem else f"FAILED: {problem} (exit code {run.exit_code})"
        log(f"large {name}: {run.seconds:.1f} s, {result}")
        lines.append(f"| {label} | {b['seconds']:.0f} s | {fmt_mb(b['peak'])} | {b['size']:,} | "
                     f"{run.seconds:.1f} s | {result} | {fmt_mb(run.peak_anonymous)} | {fmt_mb(run.max_rss)} |")
    clear_target(prefix)
    return lines


def parallel(fn, items):
    """fn over items, each in its own thread (the builds are separate processes)."""
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(max_workers=len(items)) as pool:
        return list(pool.map(fn, items))


# ---- main --------------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description="installation benchmark")
    parser.add_argument("--work", required=True, help="folder for the product, installers, prefix and logs")
    parser.add_argument("--tolp", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--tools", required=True, help="folder with plain_writer.exe")
    parser.add_argument("--preset", default="default", choices=["small", "default"])
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--timeout", type=int, default=300, help="seconds for one install")
    parser.add_argument("--large", action="store_true", help="also the ~1.5 GB product")
    parser.add_argument("--large-only", action="store_true", help="only the ~1.5 GB product")
    parser.add_argument("--large-timeout", type=int, default=300)
    parser.add_argument("--no-xcopy", action="store_true")
    parser.add_argument("--parallel-builds", action="store_true",
                        help="build the installers side by side (quicker; the build times then disturb each other)")
    parser.add_argument("--profile", action="store_true",
                        help="also the floor with a reopen and a flush per file, and the CPU split of each run")
    parser.add_argument("--report", required=True)
    args = parser.parse_args()
    # A stop (Ctrl-C, or TERM when started in the background) still ends the prefix's server and display.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(130))
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    log_file = open(work / "bench.log", "a")

    def log(text):
        line = time.strftime("%H:%M:%S ") + text
        print(line, flush=True)
        log_file.write(line + "\n")
        log_file.flush()

    if args.large_only:
        prefix = BenchPrefix(work / "wine-large")
        try:
            text = "# Installation benchmark: the large product\n" + "\n".join(large_part(args, prefix, log)) + "\n"
        finally:
            prefix.close()
        Path(args.report).write_text(text)
        print(text)
        return

    folder = work / f"product-{args.preset}"
    subprocess.run([str(HERE / "make_product"), "--preset", args.preset, "--out", str(folder)], check=True)
    product = json.loads((folder / "product.json").read_text())

    builds = Builds(folder, work / f"installers-{args.preset}", args.tolp, args.stub, args.parallel_builds)
    level = tolp_levels(args.tolp)
    jobs = [lambda: builds.ours("ours-compressed", "tolp-compressed.toml"),
            lambda: builds.ours("ours-stored", "tolp-stored.toml"),
            lambda: builds.peer("nsis-zlib", "nsis-zlib.nsi"),
            lambda: builds.peer("nsis-lzma", "nsis-lzma.nsi"),
            lambda: builds.peer("nsis-off", "nsis-off.nsi")]
    if level is not None:
        jobs.append(lambda: builds.ours("ours-smallest", "tolp-compressed.toml", ["--level", str(level)]))
    log(f"building {len(jobs)} installers" + (" side by side" if args.parallel_builds else " one after the other"))
    if args.parallel_builds:
        parallel(lambda job: job(), jobs)
    else:
        for job in jobs:
            job()
    for name, b in builds.results.items():
        log(f"built {name}: {b['seconds']:.1f} s, {b['peak'] / MB:.0f} MB, {b['size']:,} bytes, exit {b['code']}")

    tools = Path(args.tools)
    installers = []
    for name, label in (("ours-compressed", "ours, compressed"), ("ours-smallest", "ours, smallest level"),
                        ("ours-stored", "ours, stored"), ("nsis-zlib", "NSIS solid zlib"),
                        ("nsis-lzma", "NSIS solid lzma"), ("nsis-off", "NSIS stored")):
        b = builds.results.get(name)
        if b and b["code"] == 0:
            installers.append(Installer(name, label, b["output"], [], "ours" if name.startswith("ours") else "nsis"))
    installers.append(Installer("floor", "floor: plain writes", tools / "plain_writer.exe",
                                [windows_path(folder / "floor.list"), windows_path(folder / "floor.bin")], "floor"))
    if args.profile:
        for flags in (["--reopen"], ["--flush"], ["--reopen", "--flush"]):
            installers.append(Installer("floor" + "".join(flags).replace("--", "-"), "floor " + " ".join(flags),
                                        tools / "plain_writer.exe", [windows_path(folder / "floor.list"),
                                                                     windows_path(folder / "floor.bin")] + flags,
                                        "floor"))
    if not args.no_xcopy:
        installers.append(Installer("xcopy", "xcopy of the tree", "xcopy", [windows_path(folder / "files")], "xcopy"))
    installers.append(Installer("empty", "empty process", tools / "plain_writer.exe", ["--nothing"], "empty"))

    prefix = BenchPrefix(work / f"wine-{args.preset}")  # one prefix per preset: runs of two presets may overlap
    try:
        run_rounds(prefix, installers, product, args.rounds, args.timeout, log)
        large_lines = large_part(args, prefix, log) if args.large else []
    finally:
        prefix.close()
    print(write_report(args, product, builds.results, installers, level, large_lines))


if __name__ == "__main__":
    main()
