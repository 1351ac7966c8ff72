"""An aiosmtpd handler that keeps each message back until the test lets it go. Once a message is in,
it prints "held" and the message's recipients; only when a line comes on its standard input (one
line a message, in turn, and lines may come ahead) does it keep the message in the maildir given
and accept it."""

import asyncio
import os

from aiosmtpd.handlers import Mailbox


class HoldMessages(Mailbox):
    def __init__(self, mail_dir):
        super().__init__(mail_dir)
        self.releases = None

    def listen(self):
        self.releases = asyncio.Semaphore(0)
        loop = asyncio.get_running_loop()

        def read():
            data = os.read(0, 4096)
            if not data:
                loop.remove_reader(0)
            for _ in range(data.count(b"\n")):
                self.releases.release()

        loop.add_reader(0, read)

    async def handle_DATA(self, server, session, envelope):
        if self.releases is None:
            self.listen()
        print("held", " ".join(envelope.rcpt_tos), flush=True)
        await self.releases.acquire()
        return await super().handle_DATA(server, session, envelope)
