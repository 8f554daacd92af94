#include <QtTest>
class GraphViewTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(GraphViewTest)
#include "graph_view_test.moc"
