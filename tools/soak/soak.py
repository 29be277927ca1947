#!/usr/bin/env python3
"""Soak run of the real client at local game server tables.

Per table: mavo_server --table --fast --deal-seconds 15 --grace 20 seats three automatic players; mavo_lobby
launches the client (tracing) at chair 2 and presses its start once and its auto-play button when
each hand's tricks begin (the button shows then), as the user would. Headless by default; --screen
gives each client a private Xvfb, where every result is closed by a click on its panel's close (a
match's last result waits for that click). After every hand (the client's "table result shown" line)
the resident memory (VmRSS, VmHWM) and the open descriptors of the client and the server are read
from /proc. A table fails on any refusal, correction, reload or played-for-the-client timeout in the
server's log, on any box over the table, a dropped table or connection, a hand that does not end in
time, and when a figure after the warm-up passes the warm-up's bound. --tables N plays N tables at
once and shares the hands out.

  soak.py --bin DIR [--hands N] [--tables N] [--screen] [--seed S] [--pace MS] [--deal-seconds S]
          [--warmup H] [--rss-slack KIB] [--fd-slack N] [--hand-seconds S] [--logs DIR]
  soak.py --bin DIR --probe [--hands N] [--seed S]     (the table probe in the client's place)

Lines: "[table K] hand N secs=T client rss=KIB hwm=KIB fds=N server rss=KIB hwm=KIB fds=N", then
"soak ok hands=N tables=T matches=M ...", "soak failed: ..." or "soak stopped: ..." when a headless
table's match ends before its share (its last result waits for a click; status 3). Exit status 0
only for "soak ok".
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
SERVER_FAULTS = ("refused ", "corrected ", "received get-table-state", "timeout taken chair=2", "expired chair=2")
# Lobby (client) lines that end a soak.
CLIENT_FAULTS = ("mavo: table reload", "mavo: table-dropped", "mavo: connection lost", "client-exited",
                 "client-killed", "mavo: box ")


def die_with_parent():
    """In a child before it runs: end it when the thread that started it ends (a killed soak leaves
    no server, lobby or Xvfb behind)."""
    import ctypes
    import signal
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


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
                                     text=True, encoding="utf-8", errors="replace", bufsize=1,
                                     preexec_fn=die_with_parent)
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


class Screen:
    """A private Xvfb for one table's client, and clicks on it through XTest (as a user's mouse)."""

    def __init__(self, width=1024, height=768):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()

    def click(self, x, y):
        import ctypes
        x11 = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in (x11.XFlush, x11.XCloseDisplay):
            f.argtypes = [ctypes.c_void_p]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            return False
        xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
        x11.XFlush(dpy)
        time.sleep(0.2)
        xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
        x11.XFlush(dpy)
        time.sleep(0.1)
        xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)
        return True

    def end(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


# The result panel's close button, from the panel's top left corner (its centre), and the panel's place
# in the table view: ((w - 217) / 2 + 140, (h - 334) / 2 - 20).
RESULT_CLOSE = (77 + 31, 296 + 14)


def result_close_point(view_line):
    """Screen coordinates of the result panel's close from the client's "table-view" trace line."""
    fields = dict(part.split("=") for part in view_line.split()[2:])
    vx, vy, w, h = (int(fields[k]) for k in ("x", "y", "width", "height"))
    return vx + (w - 217) // 2 + 140 + RESULT_CLOSE[0], vy + (h - 334) // 2 - 20 + RESULT_CLOSE[1]


class Table:
    """One table: its server, its lobby, the client (headless, or on a private screen) and its figures."""

    def __init__(self, args, number, hands, report):
        self.args, self.number, self.hands, self.report = args, number, hands, report
        self.client_samples, self.server_samples = [], []
        self.faults = []
        self.fault_lock = threading.Lock()
        self.status, self.why, self.matches = None, None, 1
        self.view_line = None

    def say(self, text):
        self.report(f"table {self.number} {text}" if self.args.tables > 1 else text)

    def fail(self, why):
        with self.fault_lock:
            faults = list(self.faults)
        self.status, self.why = 1, why
        self.say(f"failed: {why}")
        for fault in faults[:10]:
            self.say(f"  {fault}")
        return 1

    def watch(self, prefixes, who):
        def on_line(line):
            if line.startswith("mavo: table-view "):
                self.view_line = line  # the last size the table view was given
            if line.startswith(prefixes):
                with self.fault_lock:
                    self.faults.append(f"{who}: {line}")
        return on_line

    def clean(self):
        with self.fault_lock:
            return not self.faults

    def run(self):
        args = self.args
        base = tempfile.mkdtemp(prefix="mavo-soak-")
        runtime = os.path.join(base, "run")
        os.mkdir(runtime, 0o700)
        # No sound card here: SDL's dummy device still takes every sound the table plays.
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, MAVO_TRACE="1", SDL_AUDIODRIVER="dummy")
        screen = server = lobby = None
        try:
            if args.screen:
                screen = Screen()
                env["DISPLAY"] = screen.display
                env.pop("MAVO_HEADLESS", None)
            else:
                env["MAVO_HEADLESS"] = "1"
            seed = args.seed + self.number - 1
            server = Child([os.path.join(args.bin, "mavo_server"), "--table", "--fast", "--deal-seconds",
                            str(args.deal_seconds), "--grace", str(args.grace), "--pace", str(args.pace),
                            "--seed", str(seed)], env,
                           self.watch(SERVER_FAULTS, "server"), log_path(args, f"server{self.number}"))
            line = server.wait_line("listening ", time.monotonic() + 10)
            if not line:
                return self.fail("the server did not listen")
            port = line.split()[1]
            lobby = Child([os.path.join(args.bin, "mavo_lobby"), "--folder", os.path.join(base, "lobby"),
                           "--config-home", os.path.join(base, "cfg"), "--client", os.path.join(args.bin, "mavo"),
                           "--port", port, "--chair", "2"], env, self.watch(CLIENT_FAULTS, "client"),
                          log_path(args, f"lobby{self.number}"))
            line = lobby.wait_line("launched ", time.monotonic() + 15)
            if not line:
                return self.fail("the lobby launched no client")
            client_pid = int(line.split()[1])
            if not lobby.wait_line("mavo: table ready", time.monotonic() + 20):
                return self.fail("the client's table did not get ready")
            lobby.write(POST_START)
            for hand in range(1, self.hands + 1):
                hand_start = time.monotonic()
                deadline = hand_start + args.hand_seconds
                if not lobby.wait_line("mavo: table dealing", deadline):
                    return self.fail(f"hand {hand} was not dealt")
                # The auto-play button shows when the tricks begin, and is pressed then, as a user would.
                if not lobby.wait_line("mavo: table tricks", deadline):
                    return self.fail(f"hand {hand} never reached its tricks")
                lobby.write(POST_AUTO_PLAY)
                shown = lobby.wait_line("mavo: table result shown", deadline)
                if not shown:
                    return self.fail(f"hand {hand} did not end within {args.hand_seconds} s")
                client = proc_figures(client_pid)
                served = proc_figures(server.proc.pid)
                if not client or not served:
                    return self.fail(f"after hand {hand} the {'client' if not client else 'server'} is gone")
                self.client_samples.append(client)
                self.server_samples.append(served)
                self.say(f"hand {hand} secs={time.monotonic() - hand_start:.1f} client rss={client[0]} "
                         f"hwm={client[1]} fds={client[2]} server rss={served[0]} hwm={served[1]} fds={served[2]}")
                if not self.clean():
                    return self.fail(f"hand {hand} was not clean")
                if "countdown=-1" in shown and hand < self.hands and not screen:
                    # A match's last result waits for a click on its panel's close.
                    self.status = 3
                    self.say(f"stopped: the match ended with hand {hand}; its result waits for a click "
                             "(--screen gives it one)")
                    return 3
                if screen and hand < self.hands:
                    # On a screen every result is closed by a click a moment after it shows, as a player
                    # who does not wait for the countdown; a match's last result needs it.
                    time.sleep(1)
                    if not self.view_line:
                        return self.fail("the client never said where its table view is")
                    screen.click(*result_close_point(self.view_line))
                    if not lobby.wait_line("mavo: table result closed", time.monotonic() + 10):
                        return self.fail(f"the result of hand {hand} did not close on a click")
                    if "countdown=-1" in shown:
                        lobby.write(POST_START)
                        self.matches += 1
            warmup = min(args.warmup, max(1, self.hands // 4))
            for name, samples in (("client", self.client_samples), ("server", self.server_samples)):
                why = check_flat(name, samples, warmup, args.rss_slack, args.fd_slack)
                if why:
                    return self.fail(why)
            lobby.write("quit")
            if not lobby.wait_line("mavo: exit", time.monotonic() + 15):
                return self.fail("the client did not exit when told")
            self.status = 0
            return 0
        except Exception as error:  # a broken harness is a failed soak, never a passed one
            return self.fail(f"{type(error).__name__}: {error}")
        finally:
            if lobby:
                lobby.end()
            if server:
                server.write("quit")
                server.end()
            if screen:
                screen.end()
            shutil.rmtree(base, ignore_errors=True)


def run_client(args):
    started = time.monotonic()
    print_lock = threading.Lock()

    def report(text):
        with print_lock:
            print(text, flush=True)

    share, extra = divmod(args.hands, args.tables)
    tables = [Table(args, n + 1, share + (1 if n < extra else 0), report) for n in range(args.tables)]
    threads = [threading.Thread(target=t.run) for t in tables if t.hands > 0]
    for thread in threads:
        thread.start()
        time.sleep(1)  # the launches one after another: each lobby starts its client
    for thread in threads:
        thread.join()
    played = sum(len(t.client_samples) for t in tables)
    if any(t.status == 1 or t.status is None for t in tables):
        report(f"soak failed: {sum(t.status != 0 for t in tables)} of {len(tables)} tables, {played} hands played")
        return 1
    if any(t.status == 3 for t in tables):
        report(f"soak stopped: a match ended before its table's share of hands ({played} hands played)")
        return 3
    warmup = min(args.warmup, max(1, min(t.hands for t in tables) // 4))

    def span(i, who):
        values = [s[i] for t in tables for s in getattr(t, who)[warmup:]]
        return f"{min(values)}-{max(values)}"

    report(f"soak ok hands={played} tables={len(tables)} matches={sum(t.matches for t in tables)} "
           f"minutes={(time.monotonic() - started) / 60:.1f} warmup={warmup} "
           f"client rss={span(0, 'client_samples')} hwm={span(1, 'client_samples')} fds={span(2, 'client_samples')} "
           f"server rss={span(0, 'server_samples')} hwm={span(1, 'server_samples')} "
           f"fds={span(2, 'server_samples')}")
    return 0


def log_path(args, name):
    if not args.logs:
        return None
    os.makedirs(args.logs, exist_ok=True)
    return os.path.join(args.logs, name + ".log")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the folder of mavo, mavo_lobby, mavo_server")
    parser.add_argument("--hands", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--pace", type=int, default=100, help="the automatic players' pace (ms)")
    parser.add_argument("--deal-seconds", type=int, default=15,
                        help="the server's least calling time, for the client's deal on the screen")
    parser.add_argument("--grace", type=int, default=20,
                        help="what the server waits beyond the client's clock: many clients lag behind")
    parser.add_argument("--warmup", type=int, default=5, help="hands before the bound is taken")
    parser.add_argument("--rss-slack", type=int, default=2048, help="KiB above the warm-up's largest")
    parser.add_argument("--fd-slack", type=int, default=2,
                        help="descriptors above the warm-up's most (a sound or a box holds one a moment)")
    parser.add_argument("--hand-seconds", type=int, default=240, help="the longest a hand may take")
    parser.add_argument("--logs", help="a folder for the server's and the lobby's lines")
    parser.add_argument("--probe", action="store_true", help="the table probe plays instead of the client")
    parser.add_argument("--tables", type=int, default=1, help="tables played at once, the hands shared out")
    parser.add_argument("--screen", action="store_true",
                        help="each client on a private Xvfb (real windows), where a match's end can be clicked")
    args = parser.parse_args()
    return run_probe(args) if args.probe else run_client(args)


if __name__ == "__main__":
    sys.exit(main())
