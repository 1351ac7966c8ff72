"""Prints the messages of a maildir as JSON, sorted by envelope recipient, for the mail tests."""

import base64
import email
import email.policy
import io
import json
import mailbox
import sys
import zipfile


def attachment(part):
    data = part.get_payload(decode=True)
    found = {
        "fileName": part.get_filename(),
        "contentType": part.get_content_type(),
        "charset": part.get_param("charset") or "",
        "data": base64.b64encode(data).decode("ascii"),
        "zipEntries": {},
    }
    if part.get_content_type() == "application/zip":
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for name in archive.namelist():
                if not name.endswith("/"):
                    found["zipEntries"][name] = base64.b64encode(archive.read(name)).decode("ascii")
    return found


def date(header):
    """The date as ISO 8601 text with its zone, or "" when the header is missing or malformed."""
    moment = getattr(header, "datetime", None)
    return moment.isoformat() if moment is not None and moment.tzinfo is not None else ""


def described(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    sender = message["From"].addresses[0]
    return {
        "headerNames": [name for name, _ in message.raw_items()],
        "rawSubject": dict(message.raw_items()).get("Subject", ""),
        "subject": str(message["Subject"]),
        "fromName": sender.display_name,
        "fromAddress": sender.addr_spec,
        "to": str(message["To"]),
        "date": date(message["Date"]),
        "messageId": str(message["Message-ID"]),
        "mailFrom": str(message["X-MailFrom"]),
        "rcptTo": str(message["X-RcptTo"]),
        "attachments": [attachment(part) for part in message.iter_attachments()],
    }


messages = [described(bytes(m)) for m in mailbox.Maildir(sys.argv[1], create=False)]
messages.sort(key=lambda m: m["rcptTo"])
json.dump(messages, sys.stdout, ensure_ascii=False)
