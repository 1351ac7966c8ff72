#include "app/App.h"

#include "platform/core/Text.h"
#include "platform/core/TextInputStream.h"
#include "platform/widgets/Dialogs.h"

void App::ReadSettings()
{
    if (dFdr2) {
        if (!dFdr2->exists())
            return;
        TextInputStream stream;
        if (!stream.open(*dFdr2)) {
            Dialogs::messageBox(QStringLiteral("The settings file ") + dFdr2->absolutePath() +
                                QStringLiteral(" could not be read: ") + stream.errorString() +
                                Text::endOfLine() + Text::endOfLine() +
                                QStringLiteral("The default settings are used."));
            return;
        }
        QString* const lines[] = {&MyText01, &MyText02, &MyText03, &MyText04, &MyText05,
                                  &MyText06, &MyText07, &MyText08, &MyText09};
        while (!stream.eof()) {
            for (QString* line : lines)
                *line = Text::trim(stream.readLine() + Text::endOfLine());
        }
        stream.close();
    }

    m_windows.takeSettings();

    MyValue07 = Text::toInt32(Text::val(MyText07));
}
