#!/usr/bin/python3 -IB
"""Builds, once, the message a send makes for one recipient, for the bare msmtp loop to pipe.

Arguments: document (a file, or an ".rtfd" folder sent as a zip archive), sender name, sender
address, output file.
"""

import email.utils
import io
import os
import sys
import zipfile
from email.headerregistry import Address
from email.message import EmailMessage


def folder_as_zip(folder):
    buffer = io.BytesIO()
    root = os.path.dirname(folder)
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for directory, _, files in sorted(os.walk(folder)):
            archive.write(directory, os.path.relpath(directory, root))
            for name in sorted(files):
                archive.write(os.path.join(directory, name), os.path.relpath(os.path.join(directory, name), root))
    return buffer.getvalue()


def main(document, name, address, output):
    document = os.path.normpath(document)
    message = EmailMessage()
    message["From"] = Address(display_name=name, addr_spec=address)
    message["To"] = "recipient@example.com"
    message["Subject"] = "Quarterly report"
    message["Date"] = email.utils.formatdate(localtime=True)
    message["Message-ID"] = email.utils.make_msgid(domain=address.partition("@")[2])
    message["MIME-Version"] = "1.0"
    message.make_mixed()
    title = os.path.basename(document)
    if os.path.isdir(document):
        message.add_attachment(folder_as_zip(document), maintype="application", subtype="zip",
                               filename=title + ".zip")
    else:
        with open(document, "rb") as file:
            message.add_attachment(file.read(), maintype="application", subtype="rtf", filename=title)
    with open(output, "wb") as file:
        file.write(message.as_bytes())


main(*sys.argv[1:5])
