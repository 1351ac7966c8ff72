#include "app/App.h"

#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "platform/CheckBox.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "platform/TextField.h"
#include "platform/TextInputStream.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

namespace {

bool flagIsOn(const QString& line)
{
    return Text::val(line) == 1;
}

} // namespace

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

    WindowP().CheckBoxA5->setValue(flagIsOn(MyText08));

    WindowP().EditFieldA5a->setText(MyText09.isEmpty() || MyText09 == QLatin1String("0") ? QString()
                                                                                         : MyText09);

    FolderItem folder = SpecialFolder::desktop();
    if (!MyText04.isEmpty() && MyText04 != QLatin1String("0")) {
        const std::optional<FolderItem> saved = getFolderItem(MyText04);
        if (saved && saved->exists())
            folder = *saved;
    }
    WindowP().DefaultFieldA1->setText(folder.absolutePath());
    WindowP().DefaultFieldA1->setHelpTag(folder.absolutePath());

    if (MyText01.isEmpty() && MyText02.isEmpty()) {
        const QPoint position = DefaultWindowPosition(Window1());
        Window1().setLeft(position.x());
        WindowP().setLeft(position.x());
        Window1().setTop(position.y());
        WindowP().setTop(position.y());
        WindowP().ExFieldA1->setText(Text::str(position.x()));
        WindowP().ExFieldA2->setText(Text::str(position.y()));
        Module1::WindowLeft = position.x();
        Module1::WindowTop = position.y();
    } else {
        // Taken before the windows move: where a new window was put decides the default.
        const QPoint fallback = DefaultWindowPosition(Window1());
        const qint32 left = Text::toInt32(Text::val(MyText01));
        const qint32 top = Text::toInt32(Text::val(MyText02));
        Window1().setLeft(left);
        WindowP().setLeft(left);
        Window1().setTop(top);
        WindowP().setTop(top);
        KeepWithinReach(Window1(), fallback);
        KeepWithinReach(WindowP(), fallback);
        WindowP().ExFieldA1->setText(MyText01);
        WindowP().ExFieldA2->setText(MyText02);
        Module1::WindowLeft = Window1().left();
        Module1::WindowTop = Window1().top();
    }

    WindowP().KeepPositionFieldsPassing();

    WindowP().CheckBoxA1->setValue(flagIsOn(MyText03));
    WindowP().CheckBoxA2->setValue(flagIsOn(MyText05));
    WindowP().CheckBoxA3->setValue(flagIsOn(MyText06));
    WindowP().CheckBoxA4->setValue(flagIsOn(MyText07));

    MyValue07 = Text::toInt32(Text::val(MyText07));
}
