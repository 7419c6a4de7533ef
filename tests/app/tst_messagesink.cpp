// Where the warnings and questions of pages and projects go: to a test's
// recording sink while one is installed, else to a real message box.

#include "boxanswerer.h"
#include "messagesink.h"
#include "recordingsink.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

using testsupport::RecordingSink;

using Buttons = QMessageBox::StandardButtons;
// Lets the flags type be a column of the test data tables and be read back by QFETCH.
Q_DECLARE_METATYPE(Buttons)

namespace {

// Notes each message box as it is shown: its parent and its buttons.
class ShownBoxes : public QObject
{
public:
    // A filter on the application object sees the events of other objects too, so it catches boxes
    // that are created inside MessageSink and never handed to the test.
    ShownBoxes() { qApp->installEventFilter(this); }
    ~ShownBoxes() override { qApp->removeEventFilter(this); }

    QList<QWidget *> parents;
    QList<Buttons> buttons;

protected:
    // Parent and buttons are copied at the moment of showing, because the box may be gone when the
    // test looks. Returning false lets the event go on, so the box still opens normally.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(object)) {
                parents << box->parentWidget();
                buttons << box->standardButtons();
            }
        }
        return false;
    }
};

} // namespace

// The tests call the static functions of MessageSink and check where the message lands. While a
// RecordingSink lives, it takes the message, keeps it in a list and answers from its script at
// once. Without one, a real modal box opens; a BoxAnswerer then has to exist beforehand to press a
// button, and ShownBoxes notes the parent and buttons that the answerer is not asked for.
class TestMessageSink : public QObject
{
    Q_OBJECT

private slots:
    void recording_takesEveryKindOfMessage();
    void recording_answersFromTheScriptThenTheEscapeButton_data();
    void recording_answersFromTheScriptThenTheEscapeButton();
    void recording_hookRunsWhileTheMessageIsOpen();
    void recording_goneMeansRealBoxesAgain();
    void realBox_showsTheMessageAndReturnsTheButton_data();
    void realBox_showsTheMessageAndReturnsTheButton();
    void realBox_parentDeletedWhileOpen_givesCancel();
};

void TestMessageSink::recording_takesEveryKindOfMessage()
{
    QWidget parent;
    RecordingSink sink;
    // Stands by only to prove that no real box appears: seen() must still be empty at the end.
    BoxAnswerer boxes;
    MessageSink::warning(&parent, QStringLiteral("Ошибка"), QStringLiteral("Нет связи"));
    MessageSink::information(&parent, QStringLiteral("Сообщение"), QStringLiteral("Готово"));
    // The answer is queued before the question, since the call returns without waiting.
    sink.answer(QMessageBox::Yes);
    QCOMPARE(MessageSink::question(&parent, QStringLiteral("Вопрос"), QStringLiteral("Продолжать?")), QMessageBox::Yes);
    sink.answer(QMessageBox::Retry);
    QCOMPARE(MessageSink::warningQuestion(&parent, QStringLiteral("Ошибка"), QStringLiteral("Повторить?"),
                 QMessageBox::Retry | QMessageBox::Cancel),
        QMessageBox::Retry);

    QCOMPARE(sink.lines(),
        QStringList({ QStringLiteral("Ошибка|Нет связи"), QStringLiteral("Сообщение|Готово"),
            QStringLiteral("Вопрос|Продолжать?"), QStringLiteral("Ошибка|Повторить?") }));
    const QList<RecordingSink::Message> &m = sink.messages();
    QCOMPARE(m.at(0).icon, QMessageBox::Warning);
    QCOMPARE(m.at(0).buttons, Buttons(QMessageBox::Ok));
    QCOMPARE(m.at(1).icon, QMessageBox::Information);
    QCOMPARE(m.at(2).icon, QMessageBox::Question);
    // The question above passed no buttons, so this is the default set, Yes and No.
    QCOMPARE(m.at(2).buttons, Buttons(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(m.at(3).icon, QMessageBox::Warning);
    QCOMPARE(m.at(3).answer, QMessageBox::Retry);
    // Synchronously, without any box on the screen.
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

// Without a script the answer is the button Escape would choose: Cancel where it is offered, No
// for Yes and No, and Ok when it is the only button. So Yes, No, Cancel gives Cancel, not No.
void TestMessageSink::recording_answersFromTheScriptThenTheEscapeButton_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("scripted"); // NoButton: none
    QTest::addColumn<int>("answer");
    const Buttons saveQuestion = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QTest::newRow("scripted yes") << saveQuestion << int(QMessageBox::Yes) << int(QMessageBox::Yes);
    QTest::newRow("unscripted: cancel") << saveQuestion << int(QMessageBox::NoButton) << int(QMessageBox::Cancel);
    QTest::newRow("unscripted: no") << Buttons(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton)
                                    << int(QMessageBox::No);
    QTest::newRow("unscripted: ok") << Buttons(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
}

void TestMessageSink::recording_answersFromTheScriptThenTheEscapeButton()
{
    QFETCH(Buttons, buttons);
    QFETCH(int, scripted);
    QFETCH(int, answer);
    RecordingSink sink;
    // NoButton is not queued, so the script stays empty for the unscripted rows.
    if (scripted != QMessageBox::NoButton)
        sink.answer(QMessageBox::StandardButton(scripted));
    QCOMPARE(int(MessageSink::question(nullptr, QStringLiteral("t"), QStringLiteral("q"), buttons)), answer);
    // The script is used up: the next question gets the escape button.
    QCOMPARE(MessageSink::question(nullptr, QStringLiteral("t"), QStringLiteral("again")), QMessageBox::No);
}

void TestMessageSink::recording_hookRunsWhileTheMessageIsOpen()
{
    RecordingSink sink;
    QStringList during;
    // The message is recorded before the hook runs. At the first warning, during holds one text
    // and messages() already has one entry; at the second, both hold two.
    sink.onMessage([&](const RecordingSink::Message &message) {
        during << message.text;
        // What a page would do in the box's event loop: it sees the message recorded.
        QCOMPARE(sink.messages().size(), during.size());
    });
    MessageSink::warning(nullptr, QStringLiteral("a"), QStringLiteral("first"));
    MessageSink::information(nullptr, QStringLiteral("b"), QStringLiteral("second"));
    QCOMPARE(during, QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
    sink.clear();
    QVERIFY(sink.texts().isEmpty());
}

void TestMessageSink::recording_goneMeansRealBoxesAgain()
{
    {
        RecordingSink sink;
        QCOMPARE(&MessageSink::current(), static_cast<MessageSink *>(&sink));
    }
    // The sink's end of scope took it out of use, so the current sink is no longer a recording
    // one.
    QVERIFY(dynamic_cast<RecordingSink *>(&MessageSink::current()) == nullptr);
    // Has to exist before the call below, which would otherwise wait for a user.
    BoxAnswerer boxes;
    MessageSink::warning(nullptr, QStringLiteral("Ошибка"), QStringLiteral("real"));
    QCOMPARE(boxes.texts(), QStringList { QStringLiteral("real") });
}

void TestMessageSink::realBox_showsTheMessageAndReturnsTheButton_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("reply"); // NoButton: the answerer's default, the escape button
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("result");
    QTest::newRow("warning") << "warning" << int(QMessageBox::NoButton) << int(QMessageBox::Warning)
                             << int(QMessageBox::Ok);
    QTest::newRow("information") << "information" << int(QMessageBox::Ok) << int(QMessageBox::Information)
                                 << int(QMessageBox::Ok);
    QTest::newRow("question, yes") << "question" << int(QMessageBox::Yes) << int(QMessageBox::Question)
                                   << int(QMessageBox::Yes);
    QTest::newRow("question, escape") << "question" << int(QMessageBox::NoButton) << int(QMessageBox::Question)
                                      << int(QMessageBox::No);
    QTest::newRow("warning question, retry")
        << "warningQuestion" << int(QMessageBox::Retry) << int(QMessageBox::Warning) << int(QMessageBox::Retry);
}

void TestMessageSink::realBox_showsTheMessageAndReturnsTheButton()
{
    QFETCH(QString, call);
    QFETCH(int, reply);
    QFETCH(int, icon);
    QFETCH(int, result);
    QWidget parent;
    BoxAnswerer boxes;
    if (reply != QMessageBox::NoButton)
        boxes.button(QMessageBox::StandardButton(reply));
    // Created before the call, because the filter can note only boxes shown after it is installed.
    ShownBoxes shown;

    const QString title = QStringLiteral("Заголовок");
    const QString text = QStringLiteral("Текст сообщения");
    // Stays -1, which is no button, for warning and information, whose calls give no answer to
    // compare. The three question rows overwrite it and are checked against the result column.
    int answered = -1;
    if (call == QLatin1String("warning")) {
        MessageSink::warning(&parent, title, text);
    } else if (call == QLatin1String("information")) {
        MessageSink::information(&parent, title, text);
    } else if (call == QLatin1String("question")) {
        answered = MessageSink::question(&parent, title, text);
    } else {
        answered = MessageSink::warningQuestion(
            &parent, title, text, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
    }

    // Exactly one box per call, and none left that the answerer could not close.
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().first().kind, QStringLiteral("message"));
    QCOMPARE(boxes.seen().first().title, title);
    QCOMPARE(boxes.seen().first().text, text);
    QCOMPARE(int(boxes.seen().first().icon), icon);
    QCOMPARE(boxes.stuckBoxes(), 0);
    if (answered != -1)
        QCOMPARE(answered, result);
    QCOMPARE(shown.parents, QList<QWidget *> { &parent });
    // Only warningQuestion was given its buttons above; the other calls are expected to use their
    // defaults, Yes and No for a question and Ok for the rest.
    const Buttons expected = call == QLatin1String("question") ? Buttons(QMessageBox::Yes | QMessageBox::No)
        : call == QLatin1String("warningQuestion")             ? Buttons(QMessageBox::Retry | QMessageBox::Cancel)
                                                               : Buttons(QMessageBox::Ok);
    QCOMPARE(shown.buttons.value(0), expected);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMessageSink::realBox_parentDeletedWhileOpen_givesCancel()
{
    // A page's timer may delete the box's parent while the box waits for the
    // user; the box goes with its parent and the call answers Cancel.
    auto *parent = new QWidget;
    // Nothing else here runs events, so the timer can fire only inside the box's own loop, while
    // question() has not yet returned. The parent is on the heap because deleteLater() will delete
    // it.
    QTimer::singleShot(50, parent, [parent] { parent->deleteLater(); });
    // Becomes null when the parent is destroyed, which shows below that this happened during the
    // call and not after it.
    const QPointer<QWidget> watched(parent);
    const QMessageBox::StandardButton answer = MessageSink::question(
        parent, QStringLiteral("Вопрос"), QStringLiteral("Продолжать?"), QMessageBox::Yes | QMessageBox::No);
    QVERIFY(!watched);
    // Cancel comes back although only Yes and No were offered, so a caller must expect it from any
    // question whose parent can vanish.
    QCOMPARE(answer, QMessageBox::Cancel);
}

QTEST_MAIN(TestMessageSink)
#include "tst_messagesink.moc"
