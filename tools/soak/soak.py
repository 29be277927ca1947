#!/usr/bin/env python3
"""Soak run of the real client at the local game server's table.

mavo_server --table --fast --deal-seconds 10 seats three automatic players; mavo_lobby launches the client (headless, tracing)
at chair 2, presses its start once and its auto-play button at every deal, as the user would. After
every hand (the client's "table result shown" line) the resident memory (VmRSS, VmHWM) and the open
descriptors of the client and the server are read from /proc. The run fails on any refusal, correction,
reload or played-for-the-client timeout in the server's log, on a dropped table or connection, on a
hand that does not end in time, and when a figure after the warm-up passes the warm-up's bound.

  soak.py --bin DIR [--hands N] [--seed S] [--pace MS] [--warmup H] [--rss-slack KIB] [--fd-slack N]
  soak.py --bin DIR --probe [--hands N] [--seed S]     (the table probe in the client's place)

Lines: "hand N secs=T client rss=KIB hwm=KIB fds=N server rss=KIB hwm=KIB fds=N", then "soak ok ...",
"soak failed: WHY" or "soak stopped: ..." when a match ends before HANDS (its last result waits for a
click on the panel's close, which a headless client cannot be given; status 3). Exit status 0 only
for "soak ok".
"""

import argparse
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# WM_COMMAND with the start and auto-play buttons' ids, as the lobby posts them to the client's window.
POST_START = "post 273 1046"
POST_AUTO_PLAY = "post 273 1081"

# Server lines that mean a hand was not legal or the client was not the one playing.
SERVER_FAULTS = ("refused ", "corrected ", "received get-table-state", "timeout taken chair=2")
# Lobby (client) lines that end a soak.
CLIENT_FAULTS = ("mavo: table reload", "mavo: table-dropped", "mavo: connection lost", "client-exited",
                 "client-killed")


def proc_figures(pid):
    """(VmRSS KiB, VmHWM KiB, open descriptors) of a live process, or None."""
    try:
        rss = hwm = None
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
                elif line.startswith("VmHWM:"):
                    hwm = int(line.split()[1])
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        return rss, hwm, fds
    except (OSError, ValueError):
        return None


class Child:
    """A child process whose output lines land in a queue (and are counted by the callback)."""

    def __init__(self, argv, env, on_line=None, log=None):
        self.log = open(log, "w") if log else None
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env,
                                     text=True, encoding="utf-8", errors="replace", bufsize=1)
        self.lines = queue.Queue()
        self.on_line = on_line
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            if self.log:
                self.log.write(f"{time.monotonic():.3f} {line}\n")
                self.log.flush()
            if self.on_line:
                self.on_line(line)
            self.lines.put(line)
        self.lines.put(None)

    def write(self, line):
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass

    def wait_line(self, prefix, deadline):
        """The next line starting with prefix before the deadline (monotonic seconds), or None."""
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            if line.startswith(prefix):
                return line

    def end(self, seconds=10):
        try:
            self.proc.stdin.close()
        except (BrokenPipeError, ValueError, OSError):
            pass
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None


def run_probe(args):
    argv = [os.path.join(args.bin, "mavo_tableprobe"), "--server", os.path.join(args.bin, "mavo_server"),
            "--hands", str(args.hands), "--seed", str(args.seed)]
    status = subprocess.call(argv)
    print("soak ok (probe)" if status == 0 else f"soak failed: the probe ended with {status}", flush=True)
    return status


def check_flat(name, samples, warmup, rss_slack, fd_slack):
    """None when every figure after the warm-up stays within the warm-up's bound, else why not."""
    if len(samples) <= warmup:
        return None
    base = samples[:warmup]
    rss_bound = max(s[0] for s in base) + rss_slack
    hwm_bound = max(s[1] for s in base) + rss_slack
    fd_bound = max(s[2] for s in base) + fd_slack
    for hand, (rss, hwm, fds) in enumerate(samples[warmup:], start=warmup + 1):
        if rss > rss_bound:
            return f"{name} resident memory {rss} KiB at hand {hand}, bound {rss_bound} KiB"
        if hwm > hwm_bound:
            return f"{name} peak memory {hwm} KiB at hand {hand}, bound {hwm_bound} KiB"
        if fds > fd_bound:
            return f"{name} descriptors {fds} at hand {hand}, bound {fd_bound}"
    return None


def run_client(args):
    base = tempfile.mkdtemp(prefix="mavo-soak-")
    runtime = os.path.join(base, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, MAVO_HEADLESS="1", MAVO_TRACE="1")
    faults = []
    fault_lock = threading.Lock()

    def watch(prefixes, who):
        def on_line(line):
            if line.startswith(prefixes):
                with fault_lock:
                    faults.append(f"{who}: {line}")
        return on_line

    server = lobby = None
    try:
        server = Child([os.path.join(args.bin, "mavo_server"), "--table", "--fast", "--deal-seconds", "10", "--pace", str(args.pace),
                        "--seed", str(args.seed)], env, watch(SERVER_FAULTS, "server"), log_path(args, "server"))
        line = server.wait_line("listening ", time.monotonic() + 10)
        if not line:
            return fail("the server did not listen")
        port = line.split()[1]
        lobby = Child([os.path.join(args.bin, "mavo_lobby"), "--folder", os.path.join(base, "lobby"),
                       "--config-home", os.path.join(base, "cfg"), "--client", os.path.join(args.bin, "mavo"),
                       "--port", port, "--chair", "2"], env, watch(CLIENT_FAULTS, "client"), log_path(args, "lobby"))
        line = lobby.wait_line("launched ", time.monotonic() + 15)
        if not line:
            return fail("the lobby launched no client")
        client_pid = int(line.split()[1])
        if not lobby.wait_line("mavo: table ready", time.monotonic() + 20):
            return fail("the client's table did not get ready")
        lobby.write(POST_START)
        client_samples, server_samples = [], []
        started = time.monotonic()
        for hand in range(1, args.hands + 1):
            hand_start = time.monotonic()
            deadline = hand_start + args.hand_seconds
            if not lobby.wait_line("mavo: table dealing", deadline):
                return fail(f"hand {hand} was not dealt", faults)
            lobby.write(POST_AUTO_PLAY)
            shown = lobby.wait_line("mavo: table result shown", deadline)
            if not shown:
                return fail(f"hand {hand} did not end within {args.hand_seconds} s", faults)
            client = proc_figures(client_pid)
            served = proc_figures(server.proc.pid)
            if not client or not served:
                return fail(f"after hand {hand} the {'client' if not client else 'server'} is gone", faults)
            client_samples.append(client)
            server_samples.append(served)
            print(f"hand {hand} secs={time.monotonic() - hand_start:.1f} client rss={client[0]} hwm={client[1]} "
                  f"fds={client[2]} server rss={served[0]} hwm={served[1]} fds={served[2]}", flush=True)
            with fault_lock:
                if faults:
                    return fail(f"hand {hand} was not clean", faults)
            # A match's last result has no countdown: its panel waits for a click on its close, which
            # only a user (or a real display) gives.
            if "countdown=-1" in shown and hand < args.hands:
                print(f"soak stopped: the match ended with hand {hand}; its result waits for a click", flush=True)
                return 3
        warmup = min(args.warmup, max(1, args.hands // 4))
        for name, samples in (("client", client_samples), ("server", server_samples)):
            why = check_flat(name, samples, warmup, args.rss_slack, args.fd_slack)
            if why:
                return fail(why)
        lobby.write("quit")
        if not lobby.wait_line("mavo: exit", time.monotonic() + 15):
            return fail("the client did not exit when told")

        def span(samples, i):
            return f"{min(s[i] for s in samples[warmup:] or samples)}-{max(s[i] for s in samples[warmup:] or samples)}"

        print(f"soak ok hands={args.hands} minutes={(time.monotonic() - started) / 60:.1f} warmup={warmup} "
              f"client rss={span(client_samples, 0)} hwm={span(client_samples, 1)} fds={span(client_samples, 2)} "
              f"server rss={span(server_samples, 0)} hwm={span(server_samples, 1)} fds={span(server_samples, 2)}",
              flush=True)
        return 0
    finally:
        if lobby:
            lobby.end()
        if server:
            server.write("quit")
            server.end()
        shutil.rmtree(base, ignore_errors=True)


def log_path(args, name):
    if not args.logs:
        return None
    os.makedirs(args.logs, exist_ok=True)
    return os.path.join(args.logs, name + ".log")


def fail(why, faults=()):
    print(f"soak failed: {why}", flush=True)
    for fault in list(faults)[:10]:
        print(f"  {fault}", flush=True)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the folder of mavo, mavo_lobby, mavo_server")
    parser.add_argument("--hands", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--pace", type=int, default=100, help="the automatic players' pace (ms)")
    parser.add_argument("--warmup", type=int, default=5, help="hands before the bound is taken")
    parser.add_argument("--rss-slack", type=int, default=2048, help="KiB above the warm-up's largest")
    parser.add_argument("--fd-slack", type=int, default=0, help="descriptors above the warm-up's most")
    parser.add_argument("--hand-seconds", type=int, default=240, help="the longest a hand may take")
    parser.add_argument("--logs", help="a folder for the server's and the lobby's lines")
    parser.add_argument("--probe", action="store_true", help="the table probe plays instead of the client")
    args = parser.parse_args()
    return run_probe(args) if args.probe else run_client(args)


if __name__ == "__main__":
    sys.exit(main())
