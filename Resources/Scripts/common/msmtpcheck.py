"""Whether Mail can send, the checklist's item, and if not, why, in a few words: msmtp is installed,
the reader of the imports and the send finds an account with a server and a from address, and msmtp
itself accepts its configuration with that account, as the send will need it to. msmtp only reads
the configuration (--pretend opens no connection) and runs none of its commands: --auth=off leaves
the account's password command alone, and the user's file reaches msmtp as a private copy in which
each eval command, which msmtp would run as it reads the file, is a comment."""

import os
import re
import stat

import msmtpconfig
import msmtprun
import places

# A line whose command, its first word after blanks, is eval; a carriage return after the word counts
# too, as msmtp drops one at the end of a line.
_EVAL = re.compile(rb"[ \t]*eval(?:[ \t\r]|$)")


class CouldNotTell(Exception):
    """msmtp could not be asked, or ended without an answer; the reason in a few words."""


def _lines(data):
    """The lines msmtp reads, each up to a NUL byte: what follows one it may take for lines of its own."""
    return [line.partition(b"\0")[0] for line in data.split(b"\n")]


def _without_eval(data):
    """The configuration with each eval command made a comment of the same length, so that msmtp reads
    every other line as it stands, numbered and limited in length as in the file."""
    return b"\n".join(b"#" * len(line) if _EVAL.match(line) else line for line in _lines(data))


def _runs_commands(path):
    """Whether msmtp would run a command as it reads the file."""
    try:
        contents = places.read_bytes(path, msmtpconfig.SIZE_LIMIT)
    except OSError:
        return False
    return bool(contents) and any(map(_EVAL.match, _lines(contents[0])))


def _copy(data, info):
    """A private copy of the user's file for msmtp, without its eval commands, with the file's
    permissions, so that msmtp's own rule on who may read a file holding a password still applies."""
    copy = msmtprun.private_file()
    try:
        with os.fdopen(copy, "wb", closefd=False) as file:
            file.write(_without_eval(data))
        os.fchmod(copy, stat.S_IMODE(info.st_mode))
        os.set_inheritable(copy, True)
    except OSError:
        os.close(copy)
        raise
    return copy


def _refusal(file_option, names):
    """msmtp's words on the configuration with the first of the accounts, when it accepts it with none
    of them; "" once it accepts one."""
    first = previous = ""
    with open(os.devnull, "rb") as nothing:
        for name in names:
            report = msmtprun.private_file()
            try:
                process = msmtprun.start(["msmtp", file_option, "--pretend", "--auth=off", "--account=" + name],
                                         nothing.fileno(), report, discard_output=True)
                status, words = msmtprun.outcome(process, report)
            finally:
                os.close(report)
            if status == 0:
                return ""
            if status < 0:
                raise CouldNotTell("msmtp was ended by signal %d" % -status)
            words = words.strip() or "msmtp failed with status %d" % status
            # Words that do not name the account, as of a line msmtp cannot read, hold for every account.
            if words == previous:
                break
            first, previous = first or words, words
    return first


def _asked(names):
    """msmtp's words on the configuration as the send hands it over, "" when it accepts it; in them the
    user's file is named, never its copy."""
    path = msmtpconfig.user_file()
    if not os.path.exists(path):
        return _refusal("--file=" + os.devnull, names)
    try:
        contents = places.read_bytes(path, msmtpconfig.SIZE_LIMIT)
    except OSError as error:
        return "the msmtp configuration %s cannot be read: %s" % (msmtpconfig.shown(path), error.strerror)
    if contents is None:
        raise CouldNotTell("the msmtp configuration %s changed while it was read" % msmtpconfig.shown(path))
    copy = _copy(*contents)
    try:
        copy_name = "/dev/fd/%d" % copy
        return _refusal("--file=" + copy_name, names).replace(copy_name, msmtpconfig.shown(path))
    finally:
        os.close(copy)


def verdict():
    """(whether Mail can send, why not: "" when it can). CouldNotTell when msmtp could not be asked."""
    if not msmtpconfig.installed():
        return False, "msmtp is not installed"
    problem = msmtpconfig.file_problem()
    if problem:
        return False, problem
    names = msmtpconfig.sending_accounts()
    if not names:
        return False, "no msmtp account has both a host and a from address"
    # msmtp reads root's file whatever it is told, and would run its eval commands: the reader's answer
    # stands alone then.
    if _runs_commands(msmtpconfig.SYSTEM_FILE):
        return True, ""
    try:
        refusal = _asked(names)
    except OSError as error:
        raise CouldNotTell("msmtp could not be asked: %s" % (error.strerror or error)) from error
    return not refusal, refusal
