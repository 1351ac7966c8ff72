"""The user's contacts: vCard files in vdir folders, the layout vdirsyncer and khard share (a root
with one folder per address book, one .vcf file per contact)."""

import glob
import os
import re
from email.utils import getaddresses

import places

_FOLDED = re.compile(r"\r\n[ \t]|\n[ \t]|\r[ \t]")
_ESCAPE = re.compile(r"\\(.)")


def _khard_paths():
    """The address book paths of khard's configuration ("path = ..." under [addressbooks])."""
    text = places.read_text(os.path.join(places.config_home(), "khard", "khard.conf"))
    section, paths = None, []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and not line.startswith("[["):
            section = line.strip("[] ").lower()
            continue
        key, equals, value = line.partition("=")
        if section == "addressbooks" and equals and key.strip() == "path":
            value = os.path.expandvars(os.path.expanduser(value.strip().strip("\"'")))
            # khard's "discover" books name many folders with one pattern.
            paths += sorted(glob.glob(value)) if any(c in value for c in "*?[") else [value]
    return paths


def folders():
    """Where contacts may be, the contacts folder under the data home first."""
    candidates = [os.path.join(places.data_home(), "contacts")] + _khard_paths()
    return [folder for folder in candidates if os.path.isdir(folder)]


def _names(folder):
    try:
        return sorted(os.listdir(folder))
    except OSError:
        return []


def _card_files():
    """Every .vcf file of an address book folder or of the address books below a root, once."""
    seen = set()
    for folder in folders():
        for directory in [folder] + [os.path.join(folder, name) for name in _names(folder)]:
            for name in _names(directory):
                path = os.path.join(directory, name)
                real = os.path.realpath(path)
                if name.lower().endswith(".vcf") and os.path.isfile(path) and real not in seen:
                    seen.add(real)
                    yield path


def _value_start(line):
    """Where the value begins: after the first colon outside a quoted parameter value."""
    quoted = False
    for index, char in enumerate(line):
        if char == '"':
            quoted = not quoted
        elif char == ":" and not quoted:
            return index + 1
    return -1


def _address(value):
    """The address alone of a value that holds one with a name, a comment or angle brackets, such as
    "Doe, Jane" <jane@example.org>, as the email package reads it; any other value as it stands. A
    comma in a name that is not quoted makes a second mailbox of its first part, without an address."""
    addresses = [address for _, address in getaddresses([value]) if "@" in address]
    return addresses[0] if len(addresses) == 1 else value


def _emails_in(text):
    for line in _FOLDED.sub("", text).splitlines():
        start = _value_start(line)
        if start < 0:
            continue
        # "item1.EMAIL;TYPE=work": the group before the dot and the parameters do not matter.
        name = line[: start - 1].split(";", 1)[0].rsplit(".", 1)[-1].strip()
        if name.upper() != "EMAIL":
            continue
        value = _ESCAPE.sub(lambda m: " " if m.group(1) in "nN" else m.group(1), line[start:]).strip()
        if value.lower().startswith("mailto:"):
            value = value[len("mailto:") :]
        yield _address(value)


def email_addresses():
    """Every e-mail address of every card, in file order, each address once."""
    listed, result = set(), []
    for path in _card_files():
        for address in _emails_in(places.read_text(path)):
            if address and address.lower() not in listed:
                listed.add(address.lower())
                result.append(address)
    return result
