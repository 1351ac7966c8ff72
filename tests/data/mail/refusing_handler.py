"""An aiosmtpd handler that refuses every recipient, as a server does for an unknown mailbox."""


class RefuseRecipients:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        return "550 5.1.1 Mailbox unavailable"
