#!/usr/bin/env python3
"""Idle and start-up figures of the main window beside a bare Qt window.

Runs the programs of one build folder (bench/BareWindow, bench/MainWindowRun,
tests/sim/slate-procsim) on the offscreen platform, all on loopback:
  - start-up: from launch until the window is up ("shown"), median of --runs;
  - start-up with a large Info.ini (--big-mb of extra sections);
  - idle: CPU time and context switches over --idle-seconds, bare window,
    main window not connected, and connected to the simulator on 127.0.0.2.

  bench/window_figures.py BUILD_DIR [--runs 5] [--idle-seconds 60] [--big-mb 60]
      [--only startup,big,idle] [--procsim PATH]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

SETTINGS = ("[Setting]\r\nLanguage=English\r\n"
            "[NetWork]\r\nIP=127.0.0.2\r\nBroadcast=127.0.0.1\r\n"
            "[authority]\r\nNoInputPassWord=1\r\n")


STATE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sim", "procsim", "state",
                          "rich.state")


def make_folder(big_mb=0):
    folder = tempfile.mkdtemp(prefix="slate-figures-")
    with open(os.path.join(folder, "Info.ini"), "w", encoding="utf-8", newline="") as f:
        f.write(SETTINGS)
        written, n = 0, 0
        while written < big_mb * 1024 * 1024:
            block = "[Pad%d]\r\n" % n + "".join("Key%d=value of a padding key %d\r\n" % (k, k) for k in range(40))
            f.write(block)
            written += len(block)
            n += 1
    # Old enough that no read happens in the tick of the write.
    time.sleep(0.05)
    return folder


def env():
    e = dict(os.environ)
    e["QT_QPA_PLATFORM"] = "offscreen"
    return e


def run(cmd, timeout=600):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True, env=env())
    shown_at = None
    lines = []
    for line in p.stdout:
        if line.strip() == "shown" and shown_at is None:
            shown_at = time.monotonic() - start
        lines.append(line.strip())
    p.wait(timeout=timeout)
    return shown_at, lines


def startup(cmd, runs):
    times = [run(cmd)[0] for _ in range(runs)]
    return statistics.median(times) * 1000.0, min(times) * 1000.0


def idle(cmd, seconds):
    _, lines = run(cmd + ["--idle-seconds", str(seconds)])
    for line in lines:
        if line.startswith("idle "):
            fields = dict(kv.split("=") for kv in line.split()[1:])
            cpu = float(fields["cpu_ms"]) / (seconds * 10.0)  # percent of one core
            return cpu, int(fields["switches"]) / seconds
    raise RuntimeError("no idle figures from %s: %s" % (cmd, lines))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle-seconds", type=int, default=60)
    ap.add_argument("--big-mb", type=int, default=60)
    ap.add_argument("--only", default="startup,big,idle")
    ap.add_argument("--procsim", default=None)
    a = ap.parse_args()
    only = a.only.split(",")
    bare = [os.path.join(a.build, "bench", "BareWindow")]
    main_window = os.path.join(a.build, "bench", "MainWindowRun")
    procsim = a.procsim or os.path.join(a.build, "tests", "sim", "slate-procsim")

    folder = make_folder()
    run([main_window, "--folder", folder])  # installs the default files once
    try:
        if "startup" in only:
            print("start-up ms (median, min): bare %.0f %.0f | main window %.0f %.0f" %
                  (*startup(bare, a.runs), *startup([main_window, "--folder", folder], a.runs)))
        if "big" in only:
            big = make_folder(a.big_mb)
            try:
                run([main_window, "--folder", big])
                print("start-up ms with a %d MB Info.ini (median, min): %.0f %.0f" %
                      (a.big_mb, *startup([main_window, "--folder", big], max(1, a.runs // 2))))
            finally:
                shutil.rmtree(big, ignore_errors=True)
        if "idle" in only:
            s = a.idle_seconds
            print("idle over %d s, %% of a core and switches/s:" % s)
            print("  bare window            %.3f %% %.1f/s" % idle(bare, s))
            print("  main window, no link   %.3f %% %.1f/s" % idle([main_window, "--folder", folder], s))
            # The simulator holds a processor's state, so the read-back after
            # link-up ends and the window is idle while measured.
            sim = subprocess.Popen([procsim, "--address", "127.0.0.2", "--port", "61214", "--tcp-port", "0",
                                    "--state", STATE_FILE], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(0.5)
                print("  main window, connected %.3f %% %.1f/s" %
                      idle([main_window, "--folder", folder, "--connect", "--settle-ms", "8000"], s))
            finally:
                sim.terminate()
                sim.wait()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
