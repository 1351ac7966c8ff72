"""Sends one document to one recipient through msmtp.

Arguments: recipient, subject, sender ("Full Name <address>", or an address alone), document path.
Both addresses must be plain: a dot-atom local part, "@" and a domain, nothing more. The document is
a regular ".txt" or ".rtf" file, or an ".rtfd" folder, which goes as a zip archive; it is attached
under its own name. msmtp reads the user's file that the Mail check and the imports read, picks the
account whose from address is the sender's, else its default account, and gives up on a server that
does not answer within the network time-out.

Exit status: 0 when msmtp took the message; 64 for missing arguments; 65 for an address that cannot
be used (msmtp gives the same when the server refuses one); 66 for a document that cannot be sent;
69 without msmtp; 71 when the message cannot be handed to msmtp; 78 when a configuration file of
msmtp's is there but is not a regular file, or is too large; otherwise msmtp's. When the message did
not go out, the last line on standard error is "OutgoingMail4: " and the reason, in a few words for
the user.

Every argument is data: header values lose their control characters, so no line break can start a
header of its own, and the recipient reaches msmtp after "--", so it cannot pass for an option.

A send to many recipients runs this once for each. When OUTGOINGMAIL4_CACHE names a folder of the
user's that no one else may enter, the first run keeps there the message as it is for every
recipient (made with the email package: the document encoded, a folder zipped); later runs only
check their recipient, put their own To, Date and Message-ID headers in front and hand it to msmtp,
without loading the email package. The kept message serves only while the document, the subject and
the sender are those it was made from: every run reads the document again and compares its size,
CRC-32, time of last change and permissions with those kept beside the message.
"""

import os
import stat
import sys
import time
import zlib

import msmtpconfig
import msmtprun

EX_USAGE, EX_DATAERR, EX_NOINPUT, EX_UNAVAILABLE, EX_OSERR, EX_CONFIG = 64, 65, 66, 69, 71, 78
NETWORK_TIMEOUT = 30
CONTROL = dict.fromkeys([*range(0x20), *range(0x7F, 0xA0)], " ")
LETTERS_AND_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
ATOM = frozenset(LETTERS_AND_DIGITS + "!#$%&'*+/=?^_`{|}~-")
LABEL = frozenset(LETTERS_AND_DIGITS + "-")
TYPES = {".txt": ("text", "plain", {"charset": "utf-8"}), ".rtf": ("application", "rtf", {})}
FOLDER_TYPE = ".rtfd"
NOT_A_DOCUMENT = "the document is not a .txt, .rtf or .rtfd document"
CACHE_VARIABLE = "OUTGOINGMAIL4_CACHE"
KEPT_MESSAGE = "message"
CHUNK = 1 << 20
SAMPLE = 1 << 16
DAYS = ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")
MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")


def finish(status):
    """Ends the run at once. The interpreter's clean-up would be a good part of a short run, and
    nothing is left open but the standard streams."""
    sys.stdout.flush()
    sys.stderr.flush()
    os._exit(status)


def fail(status, reason):
    print("OutgoingMail4: " + reason.translate(CONTROL), file=sys.stderr)
    finish(status)


def text(raw):
    """An argument or a file name as the UTF-8 text the program meant, whatever the locale."""
    return os.fsencode(raw).decode("utf-8", "replace")


def header_text(value):
    return value.translate(CONTROL).strip()


def dotted(value, allowed):
    """Whether the value is runs of allowed characters, none empty, joined by dots."""
    return all(run and allowed.issuperset(run) for run in value.split("."))


def plain_address(value, refusal):
    """The address, when it is one plain address and nothing else: no display name, comment, quoted
    local part, route or group, which msmtp would rewrite or send to someone else."""
    address = value.strip()
    local, at, domain = address.partition("@")
    if not (at and dotted(local, ATOM) and dotted(domain, LABEL)):
        fail(EX_DATAERR, refusal)
    return address


def sender(value):
    """(display name, address) of "Full Name <address>" or of a plain address."""
    refusal = "the sender is not a plain e-mail address"
    name, bracket, rest = value.rpartition("<")
    if bracket and rest.rstrip().endswith(">"):
        return header_text(name), plain_address(rest.rstrip()[:-1], refusal)
    return "", plain_address(value, refusal)


def read_regular(path, whole):
    """(status, size, CRC-32, bytes) of a regular file, bytes only when whole is true; None for
    anything else. Opened without waiting, so a FIFO put in the file's place meanwhile is turned
    away instead of blocking for ever."""
    descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    try:
        info = os.fstat(descriptor)
        if not stat.S_ISREG(info.st_mode):
            return None
        with os.fdopen(descriptor, "rb", closefd=False) as file:
            if whole:
                data = file.read()
                return info, len(data), zlib.crc32(data), data
            size, crc, buffer = 0, 0, bytearray(CHUNK)
            while count := file.readinto(buffer):
                size += count
                crc = zlib.crc32(memoryview(buffer)[:count], crc)
            return info, size, crc, None
    finally:
        os.close(descriptor)


def folder_entries(folder, whole):
    """What goes into the archive of the folder, in order: the name, status and read_regular's
    size, CRC-32 and bytes of each folder (no size, CRC-32 or bytes) and regular file in it, each
    named by its path from the folder's parent. Links and special files are left out."""
    entries = []
    parent = os.path.dirname(folder)
    for directory, subfolders, files in os.walk(folder):
        subfolders.sort()
        entries.append((text(os.path.relpath(directory, parent)), os.stat(directory), None, None, None))
        for name in sorted(files):
            path = os.path.join(directory, name)
            if os.path.islink(path):
                continue
            try:
                contents = read_regular(path, whole)
            except OSError:
                continue
            if contents is not None:
                entries.append((text(os.path.relpath(path, parent)), *contents))
    return entries


def document(path, whole):
    """(attachment name, kind, entries) of the document as it is now: kind is its extension, the
    entries those of folder_entries, or the file's alone. Anything that is not a document is refused
    at once: a FIFO or a device is never opened, so it can neither block nor flood the script."""
    try:
        info = os.stat(path)
    except OSError as error:
        fail(EX_NOINPUT, "the document cannot be read: %s" % error.strerror)
    name = header_text(text(os.path.basename(os.path.normpath(path))))
    extension = os.path.splitext(name)[1].lower()
    if stat.S_ISDIR(info.st_mode):
        if extension != FOLDER_TYPE:
            fail(EX_NOINPUT, NOT_A_DOCUMENT)
        return name + ".zip", FOLDER_TYPE, folder_entries(os.path.normpath(path), whole)
    if not stat.S_ISREG(info.st_mode):
        fail(EX_NOINPUT, "the document is not a regular file")
    if extension not in TYPES:
        fail(EX_NOINPUT, NOT_A_DOCUMENT)
    try:
        contents = read_regular(path, whole)
    except OSError as error:
        fail(EX_NOINPUT, "the document cannot be read: %s" % error.strerror)
    if contents is None:
        fail(EX_NOINPUT, "the document is not a regular file")
    return name, extension, [(name, *contents)]


def message_key(subject, name, origin, attachment, kind, entries):
    """What the message for every recipient is made from, the document's contents by their size
    and CRC-32, and its files' times and permissions, which go into an archive."""
    fields = [subject, name, origin, attachment, kind]
    for entry, info, size, crc, _ in entries:
        fields += (entry, "%o %d %s %s" % (info.st_mode, info.st_mtime_ns, size, crc))
    parts = []
    for field in fields:
        data = field.encode("utf-8", "surrogateescape")
        parts += (b"%d:" % len(data), data)
    return b"".join(parts)


def compression(zipfile, data):
    """Deflate, unless a sample shows the contents compressed already (pictures, mostly): deflating
    megabytes of those takes long and saves nothing."""
    sample = data[:SAMPLE]
    if sample and len(zlib.compress(sample, 1)) >= len(sample) * 0.95:
        return zipfile.ZIP_STORED
    return zipfile.ZIP_DEFLATED


def zipped(entries):
    """The folder's entries as a zip archive."""
    import io
    import zipfile

    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, info, _, _, data in entries:
            entry = zipfile.ZipInfo(name + "/" if data is None else name, time.localtime(info.st_mtime)[:6])
            entry.external_attr = (info.st_mode & 0xFFFF) << 16
            if data is None:
                entry.external_attr |= 0x10
                entry.CRC = entry.compress_size = 0
                archive.mkdir(entry)
            else:
                archive.writestr(entry, data, compress_type=compression(zipfile, data))
    return buffer.getvalue()


def prepared_message(subject, name, origin, attachment, kind, entries):
    """The message as it is for every recipient: all but the To, Date and Message-ID headers."""
    from email.headerregistry import Address
    from email.message import EmailMessage

    message = EmailMessage()
    message["From"] = Address(display_name=name, addr_spec=origin)
    message["Subject"] = subject
    message["MIME-Version"] = "1.0"
    message.make_mixed()
    if kind == FOLDER_TYPE:
        message.add_attachment(zipped(entries), maintype="application", subtype="zip", filename=attachment)
    else:
        maintype, subtype, params = TYPES[kind]
        message.add_attachment(entries[0][4], maintype=maintype, subtype=subtype, filename=attachment,
                               params=params)
    return message.as_bytes()


def own_headers(recipient, domain):
    """The headers that differ from one recipient to the next, in plain ASCII."""
    now = time.time_ns()
    local = time.localtime(now // 1_000_000_000)
    offset = local.tm_gmtoff // 60
    date = "%s, %02d %s %04d %02d:%02d:%02d %s%02d%02d" % (
        DAYS[local.tm_wday], local.tm_mday, MONTHS[local.tm_mon - 1], local.tm_year, local.tm_hour,
        local.tm_min, local.tm_sec, "-" if offset < 0 else "+", abs(offset) // 60, abs(offset) % 60)
    message_id = "<%d.%d.%s@%s>" % (now, os.getpid(), os.urandom(8).hex(), domain)
    return ("To: %s\nDate: %s\nMessage-ID: %s\n" % (recipient, date, message_id)).encode("ascii")


def cache_folder():
    """The folder the program gave for keeping the message, if it is the user's and no one else may
    enter it."""
    folder = os.environ.get(CACHE_VARIABLE, "")
    if not os.path.isabs(folder):
        return None
    try:
        info = os.lstat(folder)
    except OSError:
        return None
    if not stat.S_ISDIR(info.st_mode) or info.st_uid != os.getuid() or info.st_mode & 0o077:
        return None
    return folder


def kept_message(folder, key):
    """(descriptor, offset, size) of the kept message when it was made from exactly this key."""
    try:
        descriptor = os.open(os.path.join(folder, KEPT_MESSAGE),
                             os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError:
        return None
    try:
        info = os.fstat(descriptor)
        line, newline, _ = os.pread(descriptor, 64, 0).partition(b"\n")
        key_size, size = (int(number) for number in line.split(b" "))
        start = len(line) + 1
        if (stat.S_ISREG(info.st_mode) and info.st_uid == os.getuid() and newline and key_size == len(key)
                and start + key_size + size == info.st_size and os.pread(descriptor, key_size, start) == key):
            return descriptor, start + key_size, size
    except (OSError, ValueError):
        pass
    os.close(descriptor)
    return None


def write_all(descriptor, data):
    view = memoryview(data)
    while view:
        view = view[os.write(descriptor, view):]


def keep(folder, key, message):
    """Keeps the message for the next runs; a run that cannot goes on without."""
    final = os.path.join(folder, KEPT_MESSAGE)
    temporary = "%s.%s" % (final, os.urandom(6).hex())
    try:
        descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC,
                             0o600)
    except OSError:
        return
    try:
        try:
            for part in (b"%d %d\n" % (len(key), len(message)), key, message):
                write_all(descriptor, part)
        finally:
            os.close(descriptor)
        os.rename(temporary, final)
    except OSError:
        try:
            os.unlink(temporary)
        except OSError:
            pass


def message_file(head, body):
    """The whole message in a private file, ready to be read from its start: the head and then the
    body, bytes or (descriptor, offset, size) of the kept message, which the kernel copies. msmtp
    reads a file faster than a pipe, and never sees part of a message."""
    message = msmtprun.private_file()
    try:
        write_all(message, head)
        if isinstance(body, bytes):
            write_all(message, body)
        else:
            source, offset, size = body
            while size > 0:
                done = os.sendfile(message, source, offset, size)
                if done <= 0:
                    raise OSError("the kept message ended early")
                offset += done
                size -= done
        os.lseek(message, 0, os.SEEK_SET)
    except OSError:
        os.close(message)
        raise
    return message


def run_msmtp(arguments, head, body):
    """(exit status, standard error) of msmtp sending the message."""
    message = message_file(head, body)
    report = msmtprun.private_file()
    try:
        process = msmtprun.start(arguments, message, report)
    except FileNotFoundError:
        fail(EX_UNAVAILABLE, "msmtp is not installed")
    except OSError as error:
        fail(EX_UNAVAILABLE, "cannot run msmtp: %s" % error.strerror)
    finally:
        os.close(message)
    status, text = msmtprun.outcome(process, report)
    return (status if status >= 0 else 128 - status), text


def msmtp_reason(report, status, origin):
    """Why msmtp did not send, from what it wrote to standard error."""
    lines = [line.strip() for line in report.splitlines() if line.strip()]
    lines = [line[len("msmtp: "):] if line.startswith("msmtp: ") else line for line in lines]
    said = [line[len("server message: "):] for line in lines if line.startswith("server message: ")]
    if said:
        return "refused by the server: " + " ".join(said)
    everything = "\n".join(lines).lower()
    if "account default not found" in everything:
        return "no msmtp account for " + origin
    if "timed out" in everything:
        return "no answer from the mail server"
    if "empty reply" in everything or "connection reset" in everything:
        return "the mail server closed the connection"
    return lines[0] if lines else "msmtp failed with status %d" % status


def main(arguments):
    if len(arguments) != 4:
        fail(EX_USAGE, "expected recipient, subject, sender and document, got %d arguments" % len(arguments))
    recipient = plain_address(text(arguments[0]), "not a plain e-mail address")
    subject = header_text(text(arguments[1]))
    name, origin = sender(text(arguments[2]))
    # msmtp would wait for ever on a FIFO, and the Mail item and the imports take such a file, or one
    # too large, as holding no account.
    problem = msmtpconfig.file_problem()
    if problem:
        fail(EX_CONFIG, problem)
    folder = cache_folder()
    attachment, kind, entries = document(arguments[3], whole=folder is None)

    body = None
    if folder:
        body = kept_message(folder, message_key(subject, name, origin, attachment, kind, entries))
    if body is None:
        if folder:
            # Read again, whole: the message and its key are made from the same bytes.
            attachment, kind, entries = document(arguments[3], whole=True)
        body = prepared_message(subject, name, origin, attachment, kind, entries)
        if folder:
            keep(folder, message_key(subject, name, origin, attachment, kind, entries), body)
    command = ["msmtp", msmtpconfig.file_option(), "--timeout=%d" % NETWORK_TIMEOUT, "--from=" + origin, "--",
               recipient]
    try:
        status, report = run_msmtp(command, own_headers(recipient, origin.rpartition("@")[2]), body)
    except OSError as error:
        fail(EX_OSERR, "cannot hand the message to msmtp: %s" % (error.strerror or error))
    sys.stderr.write(report)
    if status != 0:
        fail(status, msmtp_reason(report, status, origin))
    finish(0)

