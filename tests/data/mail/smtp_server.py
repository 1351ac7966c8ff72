"""Serves SMTP on 127.0.0.1 through an aiosmtpd handler ("module.Class" and its arguments), on a port
the system picks; prints that port once the server listens, which tells the test it may connect."""

import asyncio
import importlib
import sys

from aiosmtpd.smtp import SMTP

module_name, _, class_name = sys.argv[1].rpartition(".")
handler = getattr(importlib.import_module(module_name), class_name)(*sys.argv[2:])
loop = asyncio.new_event_loop()
server = loop.run_until_complete(loop.create_server(lambda: SMTP(handler), "127.0.0.1", 0))
print(server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
