#include <QtTest>
class AppDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(AppDocumentTest)
#include "app_document_test.moc"
