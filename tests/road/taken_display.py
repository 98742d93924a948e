#!/usr/bin/env python3
"""The walks' X server started at a display number that something else holds: an X server, the lock file of one
or the socket file of one (a server that shares /tmp but not its sockets), each on the first number from the
test's own that it can hold. Each time the walk's server takes another number, its log says which, and what held
the number is left as it was. Last, the servers of several walks started at one moment at one number each take
a number of their own.

Arguments: folder for the servers' logs. The test's number is its QM_ROAD_DISPLAY.
"""

import contextlib
import multiprocessing
import os
import queue
import socket
import subprocess
import sys
import threading
import time

import road

HOLDER_SCREEN = (640, 480)
HOLDER_TIMEOUT = 20
WALKS_AT_ONCE = 4
HOLD_TRIES = 100
# What an X server on display N makes.
LOCK_FILE = "/tmp/.X%d-lock"
SOCKET_FILE = "/tmp/.X11-unix/X%d"


def free_numbers(first):
    """The display numbers from `first` on whose lock file and socket file are not there."""
    return (n for n in range(first, first + HOLD_TRIES)
            if not os.path.lexists(LOCK_FILE % n) and not os.path.lexists(SOCKET_FILE % n))


@contextlib.contextmanager
def x_server(first, folder):
    """An X server on the first number it can take from `first` on, started as anyone would start one: it takes
    its lock file and its sockets. Answers the number and the files."""
    with open(os.path.join(folder, "holder.log"), "w") as log:
        for number in free_numbers(first):
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % HOLDER_SCREEN,
                                       "-nolisten", "tcp"], stdout=log, stderr=subprocess.STDOUT)
            try:
                deadline = time.monotonic() + HOLDER_TIMEOUT
                while server.poll() is None and display_size(number) != HOLDER_SCREEN:
                    if time.monotonic() > deadline:
                        raise AssertionError("the holding Xvfb did not answer on display :%d within %d s; see %s"
                                             % (number, HOLDER_TIMEOUT, log.name))
                    time.sleep(0.1)
                if server.poll() is None:
                    yield number, [LOCK_FILE % number, SOCKET_FILE % number]
                    assert server.poll() is None, "the holding Xvfb ended with status %d" % server.returncode
                    assert display_size(number) == HOLDER_SCREEN, "the holding Xvfb no longer answers on :%d" % number
                    return
            finally:
                road.stop(server)
    raise AssertionError("the holding Xvfb found no display number to take from :%d on" % first)


@contextlib.contextmanager
def lock_file(first, folder):
    """The lock file of a server that is starting, naming a live process (this one) as X servers write it."""
    for number in free_numbers(first):
        path = LOCK_FILE % number
        try:
            with open(path, "x") as f:
                f.write("%10d\n" % os.getpid())
        except FileExistsError:
            continue
        try:
            yield number, [path]
        finally:
            os.remove(path)
        return
    raise AssertionError("no display number from :%d on to hold with a lock file" % first)


@contextlib.contextmanager
def socket_file(first, folder):
    """The socket file of a server whose abstract socket the walk cannot see."""
    assert os.path.isdir(os.path.dirname(SOCKET_FILE)), "no %s to hold a socket file in" % os.path.dirname(SOCKET_FILE)
    for number in free_numbers(first):
        path = SOCKET_FILE % number
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as holder:
            try:
                holder.bind(path)
            except OSError:
                continue
            holder.listen()
            try:
                yield number, [path]
            finally:
                with contextlib.suppress(FileNotFoundError):
                    os.remove(path)
            return
    raise AssertionError("no display number from :%d on to hold with a socket file" % first)


# What holds the number, and the folder of the walk's server's log. The X server first: it makes the socket
# folder the last case needs.
HOLDERS = [
    ("an X server", x_server, "x-server"),
    ("a lock file", lock_file, "lock-file"),
    ("a socket file", socket_file, "socket-file"),
]


def display_size(number):
    out = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=":%d" % number),
                         capture_output=True, text=True, timeout=10).stdout.split()
    return tuple(int(v) for v in out) if len(out) == 2 else None


def walk_beside(first, hold, folder):
    """Starts the walks' X server at the number `hold` holds; answers that number and what went wrong, if anything."""
    os.makedirs(folder, exist_ok=True)
    number, problems = first, []
    try:
        with hold(first, folder) as (number, files):
            held = {path: os.lstat(path).st_ino for path in files}
            os.environ[road.DISPLAY_NUMBER] = str(number)
            with road.VirtualDisplay(folder):
                taken = os.environ["DISPLAY"]
                if taken == ":%d" % number:
                    problems.append("the walk's server took the held display " + taken)
                elif display_size(int(taken[1:])) != road.SCREEN:
                    problems.append("the walk's display %s is not its own server's" % taken)
            with open(os.path.join(folder, "xvfb.log")) as f:
                if "display %s\n" % taken not in f.read():
                    problems.append("its log does not say it took %s" % taken)
            problems += ["%s was removed or replaced" % path for path, inode in held.items()
                         if not os.path.lexists(path) or os.lstat(path).st_ino != inode]
    except AssertionError as e:
        problems.append(str(e))
    finally:
        os.environ[road.DISPLAY_NUMBER] = str(first)
    return number, "; ".join(problems)


def walks_at_once(folder):
    """Starts the X servers of several walks at one moment on the test's number, each holding its display until all
    have theirs; answers what went wrong, if anything."""
    context = multiprocessing.get_context("fork")
    start, all_up, displays = context.Event(), context.Barrier(WALKS_AT_ONCE), context.Queue()

    def walk(i):
        start.wait(HOLDER_TIMEOUT)
        try:
            with road.VirtualDisplay(os.path.join(folder, "walk%d" % i)):
                displays.put(os.environ["DISPLAY"])
                all_up.wait(HOLDER_TIMEOUT)
        except threading.BrokenBarrierError:
            pass
        except AssertionError as e:
            displays.put("walk %d: %s" % (i, e))
            all_up.abort()

    walks = [context.Process(target=walk, args=(i,)) for i in range(1, WALKS_AT_ONCE + 1)]
    for w in walks:
        w.start()
    start.set()
    try:
        taken = [displays.get(timeout=HOLDER_TIMEOUT) for _ in walks]
    except queue.Empty:
        return "not every walk's server answered within %d s" % HOLDER_TIMEOUT
    finally:
        for w in walks:
            w.join(HOLDER_TIMEOUT)
            if w.is_alive():
                w.kill()
    problems = [t for t in taken if not t.startswith(":")]
    problems += ["%d walks took %s" % (taken.count(t), t) for t in sorted(set(taken)) if taken.count(t) > 1]
    return "; ".join(problems)


def main():
    artefacts = sys.argv[1]
    first = int(os.environ[road.DISPLAY_NUMBER])
    failures = []
    for what, hold, name in HOLDERS:
        number, problem = walk_beside(first, hold, os.path.join(artefacts, name))
        print("display :%d held by %s: %s" % (number, what, problem or "passed over"))
        if problem:
            failures.append("%s: %s" % (what, problem))
    problem = walks_at_once(os.path.join(artefacts, "at-once"))
    print("%d walks started from display :%d at once: %s" % (WALKS_AT_ONCE, first, problem or "each on its own"))
    if problem:
        failures.append("walks at once: " + problem)
    assert not failures, "\n".join(failures)
    return 0


if __name__ == "__main__":
    sys.exit(main())
