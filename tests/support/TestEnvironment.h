#pragma once

#include "platform/core/ApplicationPackage.h"
#include "tests/support/StandIn.h"

#include <QString>
#include <QTemporaryDir>

// A throw-away home for one test: XDG_DATA_HOME and XDG_CONFIG_HOME point into a temporary folder,
// and the program finds its Resources in the built package, for as long as it lives.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString path() const { return m_dir.path(); }
    QString dataHome() const;
    QString configHome() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
    QByteArray m_oldConfigHome;
    StandIn<ApplicationPackage::Executable> m_package;
};

// The folder of the built package ("<build>/Vellodrin").
QString packageDir();
