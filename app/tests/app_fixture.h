#pragma once
// Shared by the GUI tests that drive the whole program: a test class derives from AppFixture
// (beside QObject), starts the program in init() and stops it in cleanup().
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/solve_progress_dialog.h"
#include "app/velda_application.h"
#include "gui_test_support.h"

namespace velda::guitest {

/// Seconds that a calculation window of a test may stay open: a calculation that no longer
/// converges runs to its iteration limit and then waits for the user.
inline int calculationWindowSeconds()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 300;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return 300;
#else
    return 20;
#endif
#else
    return 20;
#endif
}

/// Fails the running test function when its calculation does not converge (the window then
/// stays open for the user) or its window is still open after `calculationWindowSeconds`, and
/// closes the window, so that the function fails in seconds instead of at its time-out.
inline void capCalculationWindow(SolveProgressDialog& d)
{
    auto close = [&d](const QString& why) {
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        // Escape while it runs, then the window's close once it has ended.
        auto* closing = new QTimer(&d);
        QObject::connect(closing, &QTimer::timeout, &d, [&d] { static_cast<QDialog&>(d).reject(); });
        closing->start(200);
    };
    const int seconds = calculationWindowSeconds();
    QTimer::singleShot(seconds * 1000, &d, [close, seconds] {
        close(QStringLiteral("the calculation window was still open after %1 s").arg(seconds));
    });
    QObject::connect(&d, &SolveProgressDialog::calculationEnded, &d, [&d, close] {
        QTimer::singleShot(500, &d, [&d, close] {
            if (d.isVisible()) close(QStringLiteral("the calculation ended without converging"));
        });
    });
}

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
        m_window->hooks().saveChanges = [](const QString&) { return DocumentUi::SaveChoice::Discard; };
        // A test that watches the calculation window sets a hook of its own.
        m_window->hooks().calculationWindow = capCalculationWindow;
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
