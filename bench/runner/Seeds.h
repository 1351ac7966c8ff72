#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// Address databases as the program keeps them (encrypted with the build's key): one sender and
// `recipients` recipients. Each is made once and copied for every run.
class Seeds {
public:
    // The path of the database; empty when it could not be made.
    QString database(int recipients);

private:
    QTemporaryDir m_dir;
    QMap<int, QString> m_made;
};
