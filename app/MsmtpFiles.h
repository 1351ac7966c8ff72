#pragma once

#include <QStringList>

// Every file whose state decides what the MailRunning script answers: msmtp's configuration files
// (~/.msmtprc, $XDG_CONFIG_HOME/msmtp/config, /etc/msmtprc) and each place on PATH where the msmtp
// executable may be found, all as the script works them out from the environment it inherits.
QStringList msmtpFiles();
