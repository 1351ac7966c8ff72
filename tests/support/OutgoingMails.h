#pragma once

#include "app/core/ScriptBridges.h"

// Sends one message through the OutgoingMail4 bridge and waits, with the tests' patience, for what
// became of it; a message that did not end in time counts as not sent, with that reason.
OutgoingMailResult sendAndWait(const QVariantList& parameters, const QString& sendFolder);
