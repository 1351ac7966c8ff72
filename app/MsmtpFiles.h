#pragma once

#include <QStringList>

// Every file whose state decides what the MailRunning script answers: msmtp's configuration files
// (~/.msmtprc, $XDG_CONFIG_HOME/msmtp/config, /etc/msmtprc) and each place on PATH where the msmtp
// executable may be found, all as the script works them out from the environment it inherits.
QStringList msmtpFiles();

// Whether the configuration files msmtp reads (/etc/msmtprc, then ~/.msmtprc when it exists, else
// $XDG_CONFIG_HOME/msmtp/config) include no regular file but at least one file of another kind: a
// FIFO, a device or a folder. Such a file counts as unreadable, so no account can come from them.
bool msmtpConfigurationHasOnlyIrregularFiles();
