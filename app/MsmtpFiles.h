#pragma once

#include <QStringList>

// Every file whose state decides what the MailRunning script answers, by the rules of its reader
// (Resources/Scripts/common/msmtpconfig.py) and of msmtp: /etc/msmtprc; ~/.msmtprc and
// $XDG_CONFIG_HOME/msmtp/config (else ~/.config/msmtp/config), of which msmtp reads the first when it
// exists, the home folder being $HOME or, when that is unset or empty, the user database's; and
// "msmtp" in each folder of PATH (of /bin:/usr/bin when PATH is unset), where the send looks for it.
QStringList msmtpFiles();
