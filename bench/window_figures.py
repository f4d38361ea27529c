#!/usr/bin/env python3
"""Idle and start-up figures of the main window beside a one-label Qt window.

Runs the programs of one build folder (bench/BareWindow, bench/MainWindowRun,
tests/sim/slate-procsim) on each platform asked for: offscreen, and xcb in a
virtual X server (Xvfb) of its own. Everything stays on loopback, on
addresses found free at the time (no fixed address or display):
  - start-up: from launch until the window is complete ("shown": the main
    window and the navigation bar it opens drawn), and the resident memory
    then, beside a one-label window of the main window's size (as its first
    run printed it); bare and main window interleaved, in a shuffled order each
    round, min/median/max, and min/median/max of the per-round ratios (main /
    bare of the same round); beside them the floor, the one-label window
    with only what the complete window is made of (BareWindow --menu --bar:
    a menu bar, and the navigation bar's window with its captions, opened
    in the first paint), to tell the two windows' own cost from the program's;
  - language: the program's own figure (MainWindowRun --language-rounds):
    every work-area panel open, the first switch to Chinese, then switches
    beside one setText per changed text, interleaved in one process, over
    --language-runs runs, each started in English;
  - xrequests (xcb only): the X requests each start-up sends to the complete window, the window
    thread's waits for the X server's replies, and the server's CPU time, counted by
    bench/support/XcbTrace.cpp loaded into each program (LD_PRELOAD; the counting slows them);
  - start-up with a large Info.ini (--big-mb of extra sections) beside the
    same start-up with the usual one, and the peak memory of each;
  - projects: start-up with a data folder holding --project-folders project
    folders of --project-files files each beside the same start-up with an
    empty one, with the window thread's CPU time to the complete window;
  - idle: CPU time, context switches and wakes (voluntary switches) over
    --idle-seconds, and on xcb the X server's CPU time over the same stretch,
    of a window that only blinks a lamp every 300 ms (as the link lamp does),
    the same window also alternating its title every 5 s between texts as long
    as the main window's banner and project path (what the idle program must
    do: the reference of the ratios; the lamp-only ratios are printed too),
    the main window not connected (alone and with three work-area panels
    open), and connected to the simulator, --idle-runs interleaved runs of
    each, with the per-run ratios of the main window to the blinking one.

  bench/window_figures.py BUILD_DIR [--runs 10] [--idle-seconds 60] [--idle-runs 3] [--big-mb 60]
      [--only startup,xrequests,big,projects,idle,language] [--project-folders 200] [--project-files 50] [--language-runs 3] [--platforms offscreen,xcb] [--procsim PATH]
"""
import argparse
import os
import random
import shutil
import socket
import statistics
import subprocess
import tempfile
import time

PROTOCOL_PORT = 61214
# The work-area panels open in the idle figure's third case: layer, output and scene lists.
IDLE_PANELS = "0,1,2"
STATE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sim", "procsim", "state",
                          "rich.state")


def free_loopback(prefix, port=PROTOCOL_PORT):
    """The first address of prefix.1-254 whose UDP port is free."""
    for host in range(1, 255):
        address = "%s.%d" % (prefix, host)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind((address, port))
            return address
        except OSError:
            continue
        finally:
            s.close()
    raise RuntimeError("no free address in %s.0/24" % prefix)


def write_settings(folder, peer):
    settings = ("[Setting]\r\nLanguage=English\r\n"
                "[NetWork]\r\nIP=%s\r\nBroadcast=%s\r\n"
                "[authority]\r\nNoInputPassWord=1\r\n") % (peer, peer)
    with open(os.path.join(folder, "Info.ini"), "w", encoding="utf-8", newline="") as f:
        f.write(settings)


def make_folder(peer, big_mb=0):
    folder = tempfile.mkdtemp(prefix="slate-figures-")
    write_settings(folder, peer)
    with open(os.path.join(folder, "Info.ini"), "a", encoding="utf-8", newline="") as f:
        written, n = 0, 0
        while written < big_mb * 1024 * 1024:
            block = "[Pad%d]\r\n" % n + "".join("Key%d=value of a padding key %d\r\n" % (k, k) for k in range(40))
            f.write(block)
            written += len(block)
            n += 1
    # Old enough that no read happens in the tick of the write.
    time.sleep(0.05)
    return folder


def fill_projects(folder, folders, files):
    """An operator's data folder of many projects: Project/ with `folders` project folders of `files`
    files each (the project, its scenes, a schedule)."""
    for n in range(folders):
        project = os.path.join(folder, "Project", "Show%03d" % n)
        os.makedirs(project)
        for f in range(files):
            name = "Show%03d.pro" % n if f == 0 else ("nightly.smfx" if f == 1 else "Scene%02d.sce" % f)
            with open(os.path.join(project, name), "wb") as out:
                out.write(b"\xff\xfe" + ("[SCENE]\r\nNAME=%d\r\n" % f).encode("utf-16-le"))
    time.sleep(0.05)


class Platform:
    """The environment of one platform; xcb gets an Xvfb of its own."""

    def __init__(self, name):
        self.name = name
        self.xvfb = None
        self.env = dict(os.environ)
        self.env["QT_QPA_PLATFORM"] = name
        if name == "xcb":
            # -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
            read, write = os.pipe()
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1200x24",
                                          "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as r:
                display = r.readline().strip()
            self.env["DISPLAY"] = ":" + display
            self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()


def server_cpu_ms(platform):
    """The X server's CPU time so far in ms (0 offscreen)."""
    if not platform.xvfb:
        return 0.0
    with open("/proc/%d/schedstat" % platform.xvfb.pid) as f:
        return int(f.read().split()[0]) / 1e6


def run(platform, cmd, timeout=600, env=None):
    """Seconds to the complete window, the MB resident then and their peak (and its size), the output lines.
    On xcb, memory also holds the X server's CPU ms from the launch to the complete window ("server_ms")
    and to the end of the run ("server_run_ms": once the program has gone and the server is idle), and
    over the program's idle stretch ("server_idle_ms", from its "idle-start" to its "idle" line)."""
    server_start = server_cpu_ms(platform)
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True, env=env or platform.env)
    shown_at, memory, lines, idle_start = None, {}, [], None
    for line in p.stdout:
        line = line.strip()
        if line.startswith("shown") and shown_at is None:
            shown_at = time.monotonic() - start
            memory["server_ms"] = server_cpu_ms(platform) - server_start
            for field in line.split()[1:]:
                name, _, value = field.partition("=")
                if name == "size":
                    memory[name] = value
                elif name == "thread_cpu_us":
                    memory["thread_cpu_ms"] = int(value) / 1000.0
                else:
                    memory[name] = int(value) / 1024.0
        elif line == "idle-start":
            idle_start = server_cpu_ms(platform)
        elif line.startswith("idle ") and idle_start is not None:
            memory["server_idle_ms"] = server_cpu_ms(platform) - idle_start
        lines.append(line)
    p.wait(timeout=timeout)
    if platform.xvfb:
        # The server tears the program's windows down after it has gone.
        time.sleep(0.1)
        memory["server_run_ms"] = server_cpu_ms(platform) - server_start
    return shown_at, memory, lines


# Core requests counted by name; the rest by extension and minor opcode.
CORE_REQUESTS = {1: "CreateWindow", 2: "ChangeWindowAttributes", 8: "MapWindow", 12: "ConfigureWindow",
                 18: "ChangeProperty", 20: "GetProperty", 43: "GetInputFocus", 53: "CreatePixmap", 72: "PutImage"}


def xcb_trace(path, shown_at, window_thread=None):
    """What a run's trace (bench/support/XcbTrace.cpp) holds up to the complete window: requests by
    kind, the window thread's waits for a reply (count, ms, the longest and who asked), flushes."""
    requests, waits, flushes, longest = {}, [], 0, (0.0, "")
    with open(path) as f:
        lines = [line.split() for line in f]
    if not lines:
        return None
    window_thread = window_thread or (lines[0][3] if lines[0][0] in "WF" else lines[0][2])
    for line in lines:
        kind, t = line[0], int(line[1]) / 1e9
        if t > shown_at:
            break
        if kind == "R":
            ext, opcode = line[3], int(line[4])
            name = CORE_REQUESTS.get(opcode, "other") if ext == "-" else "%s:%d" % (ext, opcode)
            if ext == "MIT-SHM" and opcode == 3:
                name = "ShmPutImage"
            requests[name] = requests.get(name, 0) + 1
            requests["all"] = requests.get("all", 0) + 1
        elif kind == "W" and line[3] == window_thread:
            ms = int(line[2]) / 1e6
            waits.append(ms)
            if ms > longest[0]:
                longest = (ms, " < ".join(line[4:7]))
        elif kind == "F" and line[3] == window_thread:
            flushes += 1
    return {"requests": requests, "waits": len(waits), "waited_ms": sum(waits), "longest": longest,
            "flushes": flushes}


def xrequests(platform, commands, runs, preload):
    """X requests and waits to the complete window, each command run `runs` times with the tracer."""
    results = {name: [] for name in commands}
    trace_dir = tempfile.mkdtemp(prefix="slate-xcb-")
    try:
        for round_ in range(runs):
            order = list(commands.items())
            random.shuffle(order)
            for name, cmd in order:
                path = os.path.join(trace_dir, "%s-%d.trace" % (name, round_))
                env = dict(platform.env, LD_PRELOAD=preload, SLATE_XCB_TRACE=path)
                start = time.monotonic()
                t, memory, lines = run(platform, cmd, env=env)
                if t is None:
                    raise RuntimeError("no complete window from %s: %s" % (cmd, lines[-3:]))
                figures = xcb_trace(path, start + t)
                figures["server_ms"] = memory.get("server_ms", 0.0)
                figures["server_run_ms"] = memory.get("server_run_ms", 0.0)
                results[name].append(figures)
    finally:
        shutil.rmtree(trace_dir, ignore_errors=True)
    return results


def spread(values, digits=0):
    return "/".join("%.*f" % (digits, v) for v in (min(values), statistics.median(values), max(values)))


def startup(platform, commands, runs, field="rss_kb", server=None):
    """Interleaved runs of each command, in a shuffled order each round: start-up ms and a memory
    figure in MB per command; `server`, when given, gets the X server's CPU ms per command (to the
    complete window, and the whole run)."""
    times = {name: [] for name in commands}
    rss = {name: [] for name in commands}
    for _ in range(runs):
        order = list(commands.items())
        random.shuffle(order)
        for name, cmd in order:
            t, memory, lines = run(platform, cmd)
            if t is None:
                raise RuntimeError("no complete window from %s: %s" % (cmd, lines[-3:]))
            times[name].append(t * 1000.0)
            rss[name].append(memory.get(field, 0.0))
            if server is not None:
                server.setdefault(name, []).append((memory.get("server_ms", 0.0), memory.get("server_run_ms", 0.0),
                                                    memory.get("thread_cpu_ms", 0.0)))
    return times, rss


def idle(platform, cmd, seconds):
    """Over the idle stretch: % of a core, switches/s, wakes/s (voluntary switches) and the X server's
    % of a core (0 offscreen)."""
    _, memory, lines = run(platform, cmd + ["--idle-seconds", str(seconds)])
    for line in lines:
        if line.startswith("idle "):
            fields = dict(kv.split("=") for kv in line.split()[1:])
            cpu = float(fields["cpu_ms"]) / (seconds * 10.0)  # percent of one core
            return (cpu, int(fields["switches"]) / seconds, int(fields["wakes"]) / seconds,
                    memory.get("server_idle_ms", 0.0) / (seconds * 10.0))
    raise RuntimeError("no idle figures from %s: %s" % (cmd, lines))


def load():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def figures(platform, a, build, procsim):
    bare = [os.path.join(build, "bench", "BareWindow")]
    main_window = os.path.join(build, "bench", "MainWindowRun")
    only = a.only.split(",")
    peer = free_loopback("127.0.32")
    folder = make_folder(peer)
    # Installs the default files once, and tells the main window's size.
    _, first, first_lines = run(platform, [main_window, "--folder", folder])
    size = first.get("size", "1150x674")
    # The lengths of the banner and the project path the window's title alternates between.
    titles = next((line.split("=")[1] for line in first_lines if line.startswith("titles lengths=")), "75,60")
    try:
        if "startup" in only:
            print("[%s] start-up to the complete window (navigation bar drawn), ms min/median/max over %d "
                  "interleaved runs, beside a one-label window of %s (%s):" % (platform.name, a.runs, size, load()))
            print("  (floor: the one-label window with a menu bar and a second window with the bar's ten captions "
                  "opened in its first paint, nothing else)")
            server = {}
            sides = ("bare", "floor", "main")
            times, rss = startup(platform, {"bare": bare + ["--size", size],
                                            "floor": bare + ["--size", size, "--menu", "--bar"],
                                            "main": [main_window, "--folder", folder]}, a.runs, server=server)
            for name in sides:
                print("  %-12s %s ms   RSS %s MB" % (name, spread(times[name]), spread(rss[name], 1)))
            for name in sides:
                print("  %-12s window thread CPU %s ms to the complete window" %
                      (name, spread([c for _, _, c in server[name]], 1)))
            if platform.xvfb:
                for name in sides:
                    print("  %-12s X server CPU %s ms to the complete window, %s ms in the whole run" %
                          (name, spread([s for s, _, _ in server[name]], 1), spread([r for _, r, _ in server[name]], 1)))
            for top, base in (("main", "bare"), ("floor", "bare"), ("main", "floor")):
                ratios = [m / b for m, b in zip(times[top], times[base])]
                print("  %s / %s per round: %s x (min/median/max)" % (top, base, spread(ratios, 2)))
            print("  RSS main - bare per round: %s MB" % spread([m - b for m, b in zip(rss["main"], rss["bare"])], 1))
            print("  (%s at the end)" % load())
        if "xrequests" in only and platform.xvfb:
            preload = os.path.join(build, "bench", "libXcbTrace.so")
            print("[%s] X requests to the complete window, min/median/max over %d interleaved runs of each "
                  "with bench/support/XcbTrace.cpp loaded (%s):" % (platform.name, a.runs, load()))
            results = xrequests(platform, {"bare": bare + ["--size", size],
                                           "main": [main_window, "--folder", folder]}, a.runs, preload)
            for name in ("bare", "main"):
                r = results[name]
                kinds = sorted({k for x in r for k in x["requests"]}, key=lambda k: (k != "all", k))
                print("  %s:" % name)
                print("    requests  " + ", ".join("%s %s" % (k, spread([x["requests"].get(k, 0) for x in r]))
                                              for k in kinds if k in ("all", "other") or k in CORE_REQUESTS.values()
                                              or k == "ShmPutImage"))
                print("    window thread: %s waits for a reply, %s ms waited, %s flushes" %
                      (spread([x["waits"] for x in r]), spread([x["waited_ms"] for x in r], 1),
                       spread([x["flushes"] for x in r])))
                print("    X server CPU %s ms to the complete window, %s ms in the whole run" %
                      (spread([x["server_ms"] for x in r], 1), spread([x["server_run_ms"] for x in r], 1)))
                worst = max(r, key=lambda x: x["longest"][0])["longest"]
                print("    longest wait %s ms (median of the runs' longest %.1f): %s" %
                      ("%.1f" % worst[0], statistics.median([x["longest"][0] for x in r]), worst[1]))
            print("  (%s at the end)" % load())
        if "big" in only:
            big = make_folder(peer, a.big_mb)
            try:
                run(platform, [main_window, "--folder", big])
                times, peak = startup(platform, {"usual": [main_window, "--folder", folder],
                                                 "big": [main_window, "--folder", big]},
                                      max(1, a.runs // 2), "peak_kb")
                print("[%s] start-up ms and peak memory MB, usual and %d MB Info.ini (min/median/max, %s):" %
                      (platform.name, a.big_mb, load()))
                for name in ("usual", "big"):
                    print("  %-12s %s ms   peak %s MB" % (name, spread(times[name]), spread(peak[name])))
                print("  the large file adds (medians): %.0f ms" %
                      (statistics.median(times["big"]) - statistics.median(times["usual"])))
            finally:
                shutil.rmtree(big, ignore_errors=True)
        if "projects" in only:
            projects = make_folder(peer)
            try:
                fill_projects(projects, a.project_folders, a.project_files)
                run(platform, [main_window, "--folder", projects])
                cpu = {}
                times, _ = startup(platform, {"empty": [main_window, "--folder", folder],
                                              "projects": [main_window, "--folder", projects]},
                                   a.runs, server=cpu)
                print("[%s] start-up to the complete window, an empty data folder and one of %d project folders "
                      "of %d files, %d interleaved runs (min/median/max, %s):" %
                      (platform.name, a.project_folders, a.project_files, a.runs, load()))
                for name in ("empty", "projects"):
                    print("  %-12s %s ms   window thread CPU %s ms" %
                          (name, spread(times[name]), spread([c for _, _, c in cpu[name]], 1)))
                print("  projects / empty per round: %s x, medians %.3f x; window thread CPU medians %.3f x" %
                      (spread([p / e for p, e in zip(times["projects"], times["empty"])], 3),
                       statistics.median(times["projects"]) / statistics.median(times["empty"]),
                       statistics.median([c for _, _, c in cpu["projects"]]) /
                       statistics.median([c for _, _, c in cpu["empty"]])))
            finally:
                shutil.rmtree(projects, ignore_errors=True)
        if "language" in only:
            print("[%s] language switch, %d runs (%s):" % (platform.name, a.language_runs, load()))
            for _ in range(a.language_runs):
                write_settings(folder, peer)  # each run starts in English
                _, _, lines = run(platform, [main_window, "--folder", folder, "--language-rounds",
                                             str(a.language_rounds)])
                for line in lines:
                    if line.startswith("language"):
                        print("  " + line)
        if "idle" in only:
            s = a.idle_seconds
            blink, alone, panels = "blink-only window", "main window, no link", "main window, 3 panels"
            titled = "blink + title window"
            connected = "main window, connected"
            cases = {blink: bare + ["--size", size, "--blink"],
                     titled: bare + ["--size", size, "--blink", "--titles", titles],
                     alone: [main_window, "--folder", folder],
                     panels: [main_window, "--folder", folder, "--panels", IDLE_PANELS],
                     connected: [main_window, "--folder", folder, "--connect", "--settle-ms", "8000"]}
            figures_of = {name: [] for name in cases}  # (cpu %, switches/s, wakes/s, server cpu %) per run
            for _ in range(a.idle_runs):
                order = list(cases.items())
                random.shuffle(order)
                for name, cmd in order:
                    sim = None
                    if name == connected:
                        # The simulator holds a processor's state, so the read-back
                        # after link-up ends and the window is idle while measured.
                        sim = subprocess.Popen([procsim, "--address", peer, "--port", str(PROTOCOL_PORT),
                                                "--tcp-port", "0", "--state", STATE_FILE],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                        time.sleep(0.5)
                    try:
                        figures_of[name].append(idle(platform, cmd, s))
                    finally:
                        if sim:
                            sim.terminate()
                            sim.wait()
            print("[%s] idle over %d s, min/median/max over %d interleaved runs (%s): %% of a core, switches/s, "
                  "wakes/s (voluntary switches)%s:" % (platform.name, s, a.idle_runs, load(),
                                                       ", the X server's % of a core" if platform.xvfb else ""))
            for name in cases:
                columns = range(4 if platform.xvfb else 3)
                print("  %-24s " % name + "   ".join(spread([f[c] for f in figures_of[name]], (3, 1, 1, 3)[c])
                                                     for c in columns))
            # The reference is the window that does what the idle program must: blink the lamp
            # and alternate the title (titles as long as the banner and the path); the lamp alone is printed too.
            for base, base_name in ((titled, "blink + title"), (blink, "blink-only")):
                print("  not connected / %s (medians): %.2f x" %
                      (base_name, statistics.median([f[0] for f in figures_of[alone]])
                       / statistics.median([f[0] for f in figures_of[base]])))
                for name in (alone, panels):
                    # Per run: the n-th run of each case are neighbours in time.
                    pairs = list(zip(figures_of[name], figures_of[base]))
                    line = "  %s / %s: CPU %s x (per run, min/median/max)" % (
                        name[len("main window, "):], base_name, spread([m[0] / b[0] for m, b in pairs], 2))
                    if platform.xvfb:
                        line += ", with the X server's %s x" % spread([(m[0] + m[3]) / (b[0] + b[3]) for m, b in pairs],
                                                                      2)
                    print(line + ", wakes %s x" % spread([m[2] / b[2] for m, b in pairs], 2))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--idle-seconds", type=int, default=60)
    ap.add_argument("--idle-runs", type=int, default=3)
    ap.add_argument("--big-mb", type=int, default=60)
    ap.add_argument("--project-folders", type=int, default=200)
    ap.add_argument("--project-files", type=int, default=50)
    ap.add_argument("--only", default="startup,big,idle,language")
    ap.add_argument("--language-runs", type=int, default=3)
    ap.add_argument("--language-rounds", type=int, default=20)
    ap.add_argument("--platforms", default="offscreen,xcb")
    ap.add_argument("--procsim", default=None)
    a = ap.parse_args()
    procsim = a.procsim or os.path.join(a.build, "tests", "sim", "slate-procsim")
    for name in a.platforms.split(","):
        platform = Platform(name)
        try:
            figures(platform, a, a.build, procsim)
        finally:
            platform.close()


if __name__ == "__main__":
    main()
