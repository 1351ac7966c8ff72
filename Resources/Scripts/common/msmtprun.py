"""Runs msmtp for the send and for the Mail check: its standard error goes to a private file, so that
msmtp never waits for the run to read it."""

import os
# Not the signal module, which loads enum: that alone would cost more than the rest of a send.
from _signal import SIGPIPE, SIGXFSZ


def private_file():
    """An unnamed file that only this run can reach."""
    try:
        return os.memfd_create("msmtp", os.MFD_CLOEXEC)
    except (AttributeError, OSError):
        return os.open(os.environ.get("TMPDIR") or "/tmp", os.O_TMPFILE | os.O_RDWR | os.O_CLOEXEC, 0o600)


def start(arguments, stdin, report, discard_output=False):
    """The process of msmtp, started from PATH with these arguments, standard input and standard error
    (descriptors), and the default handling of the signals this interpreter ignores for itself.
    OSError when it cannot start."""
    redirections = [(os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, report, 2)]
    if discard_output:
        redirections.append((os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0))
    return os.posix_spawnp("msmtp", arguments, os.environ, file_actions=redirections,
                           setsigdef=(SIGPIPE, SIGXFSZ))


def outcome(process, report):
    """(exit status, standard error) of msmtp once it has ended; the status is the signal's number,
    negated, when a signal ended it."""
    status = os.waitstatus_to_exitcode(os.waitpid(process, 0)[1])
    return status, os.pread(report, os.fstat(report).st_size, 0).decode("utf-8", "replace")
