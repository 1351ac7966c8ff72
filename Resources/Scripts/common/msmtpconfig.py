"""The user's msmtp accounts, read as msmtp parses its configuration: the one reader of the Mail
check, the imports and the send. The user's file is chosen here, and the send hands msmtp that very
file, so msmtp never reads another: by its own rules msmtp would take an empty HOME or
XDG_CONFIG_HOME as the root folder. The Mail check reports the places it looked at (watched()), and
the program watches those to know when to run it again."""

import os
import pwd
import stat

import places

SYSTEM_FILE = "/etc/msmtprc"
# Far above any real configuration (some hundred bytes an account), far below what takes a reader
# seconds: a file past it counts as holding no account, and the send refuses it.
SIZE_LIMIT = 1 << 20


def user_files():
    """Where the user's file may be: ~/.msmtprc, then $XDG_CONFIG_HOME/msmtp/config."""
    return os.path.join(places.home(), ".msmtprc"), os.path.join(places.config_home(), "msmtp", "config")


def user_file():
    """msmtp takes ~/.msmtprc whenever it exists, whatever it is, else the XDG file."""
    legacy, xdg = user_files()
    return legacy if os.path.exists(legacy) else xdg


def files():
    """The configuration files msmtp reads, in its order."""
    return SYSTEM_FILE, user_file()


def shown(path):
    """A file's name as the UTF-8 text the user knows it by, whatever the locale."""
    return os.fsencode(path).decode("utf-8", "replace")


def file_problem():
    """Why msmtp cannot be handed its files, or None: one is there but is not a regular file, on which
    msmtp would wait for ever, or is larger than the size limit."""
    for path in files():
        try:
            info = os.stat(path)
        except OSError:
            continue
        if not stat.S_ISREG(info.st_mode):
            return "the msmtp configuration %s is not a regular file" % shown(path)
        if info.st_size > SIZE_LIMIT:
            return "the msmtp configuration %s is larger than %d MiB" % (shown(path), SIZE_LIMIT >> 20)
    return None


def file_option():
    """The option that has msmtp read the user's file chosen here, or no user file when there is none
    (msmtp reads the system file all the same)."""
    path = user_file()
    return "--file=" + (path if os.path.exists(path) else os.devnull)


def _argument(text):
    """A command's argument: the rest of the line, or a double-quoted string with \\ escapes."""
    if not text.startswith('"'):
        return text
    value, escaped = [], False
    for char in text[1:]:
        if escaped:
            value.append(char)
            escaped = False
        elif char == "\\":
            escaped = True
        elif char == '"':
            break
        else:
            value.append(char)
    return "".join(value)


def accounts():
    """Every account's settings by name, in the order the files define them. An account starts from
    the defaults in force and takes over its parents' settings ("account name : parent, ...")."""
    found = {}
    for path in files():
        defaults = {}
        current = defaults
        for line in places.read_text(path, SIZE_LIMIT).splitlines():
            words = line.strip().split(None, 1)
            if not words or words[0].startswith("#"):
                continue
            command, rest = words[0], words[1] if len(words) > 1 else ""
            if command == "defaults":
                current = defaults
            elif command == "account":
                name, _, parents = rest.partition(":")
                current = dict(defaults)
                for parent in parents.split(","):
                    current.update(found.get(parent.strip(), {}))
                found.pop(name.strip(), None)
                found[name.strip()] = current
            else:
                current[command] = _argument(rest.strip())
    return found


def system_full_name():
    """The user's name from the system account (the GECOS field), else the login name."""
    account = pwd.getpwuid(os.getuid())
    return account.pw_gecos.split(",")[0].strip() or account.pw_name


def executables():
    """Where the send looks for msmtp, in order: in each folder of PATH (the current folder for an
    empty entry), else of /bin:/usr/bin, the C library's search when PATH is unset."""
    return [os.path.join(folder or ".", "msmtp") for folder in os.get_exec_path()]


def watched():
    """Every place whose state decides whether Mail can send: the system file, both places of the
    user's file (one appearing or going changes which is read) and msmtp's executables."""
    return [SYSTEM_FILE, *user_files(), *executables()]


def installed():
    """Whether the send can start msmtp: one of those places holds an executable file."""
    return any(os.path.isfile(path) and os.access(path, os.X_OK) for path in executables())


def can_send(settings):
    """Whether msmtp can send through the account: it names a server and a from address."""
    return bool(settings.get("host", "").strip() and settings.get("from", "").strip())


def sending_accounts():
    """The names of the accounts that can send. Sending picks the account by the sender's address, so
    none needs to be the default."""
    return [name for name, settings in accounts().items() if can_send(settings)]


def senders():
    """(address, full name) of every account that can send, each address once: the alias
    "account default : work" repeats work's address and adds no sender of its own."""
    listed, result = set(), []
    for settings in accounts().values():
        address = settings.get("from", "").strip()
        if not can_send(settings) or any(c in address for c in "*?") or address.lower() in listed:
            continue
        listed.add(address.lower())
        result.append((address, settings.get("from_full_name", "").strip() or system_full_name()))
    return result
