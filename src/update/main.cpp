// The updater: started by the authoring program after it wrote "update.cfg".
#include "update/updater_main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Ky Update");
    QString folder = QApplication::applicationDirPath();
    corvane::updater::TfrmMain form(folder, corvane::updater::ReadPublisherKey(folder));
    form.Run();
    return 0;
}
