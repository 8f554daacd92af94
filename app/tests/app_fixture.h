#pragma once
// Shared by the GUI tests that drive the whole program: a test class derives from AppFixture
// (beside QObject), starts the program in init() and stops it in cleanup().
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/velda_application.h"
#include "gui_test_support.h"

namespace velda::guitest {

class AppFixture {
protected:
    /// Starts the program from the test program folder with its main window shown at `size`,
    /// messages recorded and the save question answered "discard"; false when it did not start
    /// or its window was not shown.
    bool startApp(QSize size)
    {
        m_app = std::make_unique<VeldaApplication>(programFolder());
        if (!m_app->ready()) return false;
        m_app->sink().setRecording(true);
        m_window = &m_app->window();
        m_window->resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window)) return false;
        m_window->saveChangesAnswer = [](const QString&) { return DocumentUi::SaveChoice::Discard; };
        return true;
    }

    void stopApp()
    {
        m_window = nullptr;
        m_app.reset();
    }

    /// The test case's folder for copies of models and written files.
    QTemporaryDir m_dir;
    std::unique_ptr<VeldaApplication> m_app;
    MainWindow* m_window = nullptr;
};

}  // namespace velda::guitest
