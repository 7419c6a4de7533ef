/*
 * Qt Test cases that pin down the behaviour of the modal wait dialog and of the spinner inside it.
 * A dialog is built, driven through its calls or through simulated input, and then checked by its
 * widgets, its flags and the events it caused. Event filters count the show and paint events,
 * while a recording task bar, installed through a factory before a dialog is built, logs what the
 * dialog reports. That log and the factory are process-wide, so they are reset after each test.
 * The spinner is tested on its own by sending it timer events and by reading pixels from a
 * rendered image.
 */
#include "qprogressindicator.h"
#include "qwaitdialog.h"
#include "taskbarprogress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtMath>
#include <QWindow>
#include <QtTest>

#include <cmath>

namespace {

// What the dialog told the task bar, as "<state or value> <window name>".
QStringList s_taskbarCalls;
// Goes up and down with the recorder's constructor and destructor, so a test can prove that a
// dialog deletes the object the factory gave it.
int s_recordersAlive = 0;

class RecordingTaskbar : public TaskbarProgress
{
public:
    RecordingTaskbar() { ++s_recordersAlive; }
    ~RecordingTaskbar() override { --s_recordersAlive; }

    void setState(QWidget *window, State state) override
    {
        // Indexed by the numeric value of the state, so the order of the names must match the
        // order of the enumerators in State.
        static const char *const names[] = { "NoProgress", "Indeterminate", "Normal" };
        s_taskbarCalls << QStringLiteral("%1 %2").arg(QLatin1String(names[state]), window->objectName());
    }
    void setValue(QWidget *window, unsigned completed, unsigned total) override
    {
        s_taskbarCalls << QStringLiteral("%1/%2 %3").arg(completed).arg(total).arg(window->objectName());
    }
};

// Matches the signature setFactory takes. The recorder is returned as a bare pointer and nothing
// here keeps it, so the dialog has to delete it.
TaskbarProgress *createRecorder()
{
    return new RecordingTaskbar;
}

// Counts the wait dialogs that ever get shown, including ones destroyed since.
class ShowCounter : public QObject
{
public:
    int shows = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application object, the filter sees the events of all widgets, so the
        // cast picks out the wait dialogs. No pointer to a dialog is kept, which is why destroyed
        // ones can still be counted.
        if (event->type() == QEvent::Show && qobject_cast<QWaitDialog *>(watched))
            ++shows;
        // False lets the event go on to its receiver; true would swallow it and change the
        // behaviour under test.
        return false;
    }
};

// Grey level of the pixel under the spoke that points at `degrees` (clockwise from up).
int greyAt(const QImage &image, double degrees)
{
    const double radius = 11.5; // midway along a spoke of the 35 x 35 indicator
    const double rad = qDegreesToRadians(degrees);
    // Screen y grows downwards, hence the minus on the cosine. For 0 degrees this gives x = 17 and
    // y = floor(5.5) = 5; for 30 degrees it gives x = floor(22.75) = 22 and y = floor(7.04) = 7.
    const int x = int(std::floor(17 + radius * std::sin(rad)));
    const int y = int(std::floor(17 - radius * std::cos(rad)));
    return qGray(image.pixel(x, y));
}

// Counts the paint events of the widget it filters.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Delivers one animation step synchronously, without waiting for the real timer. The event carries
// the spinner's current timer id, so startAnimation must have been called first; a stopped spinner
// holds -1.
void stepTimer(QProgressIndicator *spinner)
{
    QTimerEvent event(spinner->timerId);
    QCoreApplication::sendEvent(spinner, &event);
}

} // namespace

class TestQWaitDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void construction_isHiddenModalBusyDialogWithoutCloseButton();
    void neverForced_appearsAfterShowDelay();
    void destroyedBeforeShowDelay_neverAppears();
    void forceShow_showsAtOnce();
    void forceShow_paintsBeforeTheCallerBlocks();
    void anyShown_countsTheDialogsShownNow();
    void title_data();
    void title();
    void title_centresOnScreenNotOnParent();
    void percentage_data();
    void percentage();
    void dismissAttempt_leavesDialogOpen_data();
    void dismissAttempt_leavesDialogOpen();
    void stopButton_hiddenUntilClosable();
    void taskbar_followsDialogOnTopLevelWindow();

    void spinner_timerStepTurns30DegreesModulo360();
    void spinner_startStopAndDelay();
    void spinner_propertiesGoThroughSetters();
    void spinner_sizeIsSquare();
    void spinner_leadingSpokeOpaqueTrailFainter();
};

// Qt Test calls this after each test function and each data row. Without it a recorder factory
// would leak into later tests, and construction expects no task bar object when no factory is set.
void TestQWaitDialog::cleanup()
{
    TaskbarProgress::setFactory(nullptr);
    s_taskbarCalls.clear();
}

void TestQWaitDialog::construction_isHiddenModalBusyDialogWithoutCloseButton()
{
    QWaitDialog dlg;
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.isModal());
    // A title bar and nothing on it: the window system offers no way to close,
    // minimise or maximise the dialog in the middle of device work.
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint
        | Qt::WindowFullscreenButtonHint;
    QCOMPARE(dlg.windowType(), Qt::Dialog);
    QVERIFY(dlg.windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(dlg.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(dlg.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(dlg.windowFlags() & buttons, Qt::WindowFlags());
    QVERIFY(!dlg.stopRequested);
    // isHidden reads the widget's own hidden state. isVisible would be false here in any case,
    // because the dialog itself is not shown yet.
    QVERIFY(dlg.percentLabel->isHidden());
    QVERIFY(dlg.stopButton->isHidden());
    QCOMPARE(dlg.stopButton->text(), QStringLiteral("Стоп"));
    QCOMPARE(dlg.taskbar, nullptr);

    auto *spinner = dlg.findChild<QProgressIndicator *>();
    QVERIFY(spinner);
    // An id of -1 means stopped, so the spinner must already be turning before the dialog is first
    // shown.
    QVERIFY(spinner->timerId != -1);
}

void TestQWaitDialog::neverForced_appearsAfterShowDelay()
{
    QElapsedTimer clock;
    clock.start();
    QWaitDialog dlg;
    dlg.setTitle(QStringLiteral("Подождите"));
    // One pass of the event loop right after construction must not bring the dialog up; it has to
    // wait for its timer.
    QCoreApplication::processEvents();
    QVERIFY(!dlg.isVisible());
    QTRY_VERIFY(dlg.isVisible());
    // Coarse timers may fire up to 5% early.
    QVERIFY2(clock.elapsed() >= 475, qPrintable(QString::number(clock.elapsed())));
}

void TestQWaitDialog::destroyedBeforeShowDelay_neverAppears()
{
    ShowCounter counter;
    qApp->installEventFilter(&counter);
    {
        QWaitDialog dlg;
        QCoreApplication::processEvents();
    }
    // Waits well past the 500 ms delay, so a timer that outlived its dialog would have fired by
    // now.
    QTest::qWait(800);
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.shows, 0);
}

void TestQWaitDialog::forceShow_showsAtOnce()
{
    ShowCounter counter;
    qApp->installEventFilter(&counter);
    QWaitDialog dlg;
    dlg.forceShow();
    QVERIFY(dlg.isVisible());
    // The window handed to the window system carries the title-only hints.
    QVERIFY(dlg.windowHandle());
    QCOMPARE(dlg.windowHandle()->flags(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The show timer is stopped, so it shows no second time.
    QTest::qWait(800);
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.shows, 1);
}

void TestQWaitDialog::forceShow_paintsBeforeTheCallerBlocks()
{
    // The caller blocks the thread in an exchange right after forceShow: the
    // title, the text and the spinner must already be painted by then.
    QWaitDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Чтение конфигурации"));
    dlg.setTitle(QStringLiteral("Подождите, идет чтение конфигурации"));
    auto *spinner = dlg.findChild<QProgressIndicator *>();
    QVERIFY(spinner);
    PaintCounter dialogPaints;
    PaintCounter labelPaints;
    PaintCounter spinnerPaints;
    dlg.installEventFilter(&dialogPaints);
    dlg.titleLabel->installEventFilter(&labelPaints);
    spinner->installEventFilter(&spinnerPaints);
    dlg.forceShow();
    // Nothing between forceShow and these checks runs the event loop, so the counters hold just
    // the paints delivered inside the call itself.
    QVERIFY(dlg.windowHandle() && dlg.windowHandle()->isExposed());
    QVERIFY(dialogPaints.paints > 0);
    QVERIFY(labelPaints.paints > 0);
    QVERIFY(spinnerPaints.paints > 0);
}

void TestQWaitDialog::anyShown_countsTheDialogsShownNow()
{
    // The count covers the whole process, so this also requires that earlier tests left no dialog
    // shown.
    QVERIFY(!QWaitDialog::anyShown());
    auto *window = new QWidget;
    auto *first = new QWaitDialog(window);
    QVERIFY(!QWaitDialog::anyShown());
    first->forceShow();
    first->forceShow();
    QVERIFY(QWaitDialog::anyShown());
    // One showing twice counts once: hidden, none is shown.
    first->hide();
    QVERIFY(!QWaitDialog::anyShown());
    first->forceShow();
    auto *second = new QWaitDialog(window);
    second->forceShow();
    // Deleted while shown: the destructor must take it out of the count, yet the second dialog
    // keeps the answer true.
    delete first;
    QVERIFY(QWaitDialog::anyShown());
    // A close request leaves the dialog up, and counted.
    second->close();
    QVERIFY(QWaitDialog::anyShown());
    second->hide();
    QVERIFY(!QWaitDialog::anyShown());
    // Shown by its own timer, and taken along by its owner while shown.
    auto *late = new QWaitDialog(window);
    QTRY_VERIFY(late->isVisible());
    QVERIFY(QWaitDialog::anyShown());
    // Deletes the remaining child dialogs too. The second is already hidden and must not be
    // subtracted again, while the late one is still shown and must be.
    delete window;
    QVERIFY(!QWaitDialog::anyShown());
}

void TestQWaitDialog::title_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain gets dots") << false << QStringLiteral("Подождите, идет чтение конфигурации")
                                     << QStringLiteral("Подождите, идет чтение конфигурации...");
    QTest::newRow("html as given") << true << QStringLiteral("<b>Поиск</b> контроллеров")
                                   << QStringLiteral("<b>Поиск</b> контроллеров");
}

void TestQWaitDialog::title()
{
    QFETCH(bool, html);
    QFETCH(QString, title);
    QFETCH(QString, shown);

    QWaitDialog dlg;
    if (html)
        dlg.setHTMLTitle(title);
    else
        dlg.setTitle(title);
    QCOMPARE(dlg.titleLabel->text(), shown);
}

void TestQWaitDialog::title_centresOnScreenNotOnParent()
{
    QWidget mainWindow;
    // Small and in the corner, so its centre (149, 99) differs from that of the screen. With both
    // centres equal, a dialog centred on its parent would pass unnoticed.
    mainWindow.setGeometry(0, 0, 300, 200);
    mainWindow.show();

    QWaitDialog dlg(&mainWindow);
    const QString longTitle = QStringLiteral("Подождите, идет запись конфигурации в контроллер");
    dlg.setTitle(longTitle);
    QVERIFY(dlg.width() >= dlg.titleLabel->sizeHint().width());
    QCOMPARE(dlg.geometry().center(), dlg.screen()->availableGeometry().center());

    // QDialog by default places itself over its parent when shown, so the position is checked
    // again after showing.
    dlg.forceShow();
    QCOMPARE(dlg.geometry().center(), dlg.screen()->availableGeometry().center());

    // Doubling the text makes the dialog wider while it is visible; it must be centred anew
    // instead of growing to one side.
    dlg.setHTMLTitle(longTitle + longTitle);
    QCOMPARE(dlg.geometry().center(), dlg.screen()->availableGeometry().center());
}

void TestQWaitDialog::percentage_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("taskbarValue");

    // Expected results for the range 1 to 247, a span of 246. A value of 100 gives 99 * 100 / 246
    // = 40.2, cut to 40, and 124 gives 123 / 246, exactly half. The column type is uint, so the
    // values need the u suffix: Qt Test insists on matching types.
    QTest::newRow("first address") << 1u << QStringLiteral("0%") << QStringLiteral("0/100 main");
    QTest::newRow("truncated") << 100u << QStringLiteral("40%") << QStringLiteral("40/100 main");
    QTest::newRow("half") << 124u << QStringLiteral("50%") << QStringLiteral("50/100 main");
    QTest::newRow("last address") << 247u << QStringLiteral("100%") << QStringLiteral("100/100 main");
}

void TestQWaitDialog::percentage()
{
    QFETCH(uint, value);
    QFETCH(QString, shown);
    QFETCH(QString, taskbarValue);

    // Must come before the dialog is built, because the task bar object is already expected right
    // after construction.
    TaskbarProgress::setFactory(createRecorder);
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("main"));
    QWaitDialog dlg(&mainWindow);
    dlg.setRange(1, 247);
    dlg.forceShow();
    // Setting a range is not enough to show the percentage; it appears with the first value.
    QVERIFY(!dlg.percentLabel->isVisible());

    dlg.setCurrentValue(value);
    QVERIFY(dlg.percentLabel->isVisible());
    QCOMPARE(dlg.percentLabel->text(), shown);
    QCOMPARE(s_taskbarCalls.last(), taskbarValue);
}

void TestQWaitDialog::dismissAttempt_leavesDialogOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopRequested");

    QTest::newRow("escape") << QStringLiteral("escape") << true;
    QTest::newRow("stop button") << QStringLiteral("stop") << true;
    QTest::newRow("close request") << QStringLiteral("close") << true;
    // Calling accept is not a request by the user, so it must neither close the dialog nor set
    // stopRequested.
    QTest::newRow("accept") << QStringLiteral("accept") << false;
}

void TestQWaitDialog::dismissAttempt_leavesDialogOpen()
{
    QFETCH(QString, how);
    QFETCH(bool, stopRequested);

    QWaitDialog dlg;
    dlg.setTitle(QStringLiteral("Поиск контроллеров"));
    dlg.setClosable(true);
    dlg.forceShow();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    if (how == QLatin1String("escape"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else if (how == QLatin1String("stop"))
        QTest::mouseClick(dlg.stopButton, Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QVERIFY(!dlg.close());
    else
        dlg.accept();
    // Lets anything queued by the attempt take effect, so a delayed hide would be caught below.
    QCoreApplication::processEvents();

    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.stopRequested, stopRequested);
    // The result must keep its initial 0; an accept that went through would leave
    // QDialog::Accepted, which is 1.
    QCOMPARE(dlg.result(), 0);
}

void TestQWaitDialog::stopButton_hiddenUntilClosable()
{
    QWaitDialog dlg;
    // Shown first because isVisible on a child is true just when its ancestors are visible as
    // well.
    dlg.forceShow();
    QVERIFY(!dlg.stopButton->isVisible());
    dlg.setClosable(true);
    QVERIFY(dlg.stopButton->isVisible());
    dlg.setClosable(false);
    QVERIFY(!dlg.stopButton->isVisible());
}

void TestQWaitDialog::taskbar_followsDialogOnTopLevelWindow()
{
    TaskbarProgress::setFactory(createRecorder);
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("main"));
    auto *page = new QWidget(&mainWindow);
    page->setObjectName(QStringLiteral("page"));
    {
        // The parent is an inner page, but the calls must name "main": the dialog has to report on
        // the page's top-level window.
        QWaitDialog dlg(page);
        QVERIFY(dlg.taskbar);
        QCOMPARE(s_recordersAlive, 1);
        QCOMPARE(s_taskbarCalls, QStringList({ "Normal main", "Indeterminate main" }));
        dlg.setRange(1, 247);
        dlg.setCurrentValue(124);
        dlg.setCurrentValue(247);
    }
    // Leaving the block destroyed the dialog, which must add the final NoProgress and delete its
    // recorder.
    QCOMPARE(s_taskbarCalls,
        QStringList({ "Normal main", "Indeterminate main", "50/100 main", "100/100 main", "NoProgress main" }));
    QCOMPARE(s_recordersAlive, 0);

    // Without a parent the dialog is its own top-level window.
    s_taskbarCalls.clear();
    {
        QWaitDialog dlg;
        // The name is set after construction, so calls made by the constructor carry an empty
        // name. That is why just the last entry is compared below.
        dlg.setObjectName(QStringLiteral("alone"));
    }
    QCOMPARE(s_taskbarCalls.last(), QStringLiteral("NoProgress alone"));
    QCOMPARE(s_recordersAlive, 0);
}

void TestQWaitDialog::spinner_timerStepTurns30DegreesModulo360()
{
    QProgressIndicator spinner;
    spinner.startAnimation();
    QList<int> angles;
    // Twelve steps of 30 degrees make the full turn, so the twelfth reads 0 instead of 360 and the
    // thirteenth shows that the turn goes on. The event loop does not run in between, so the real
    // timer cannot add steps.
    for (int i = 0; i < 13; ++i) {
        stepTimer(&spinner);
        angles << spinner.angle;
    }
    QCOMPARE(angles, QList<int>({ 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0, 30 }));
}

void TestQWaitDialog::spinner_startStopAndDelay()
{
    QProgressIndicator spinner;
    QCOMPARE(spinner.timerId, -1);
    QCOMPARE(spinner.delay, 40);

    // Stopped: a new delay does not start it.
    spinner.setAnimationDelay(60);
    QCOMPARE(spinner.delay, 60);
    QCOMPARE(spinner.timerId, -1);

    spinner.startAnimation();
    const int firstTimer = spinner.timerId;
    QVERIFY(firstTimer != -1);
    QTRY_VERIFY(spinner.angle != 0);

    // Starting again restarts the turn but keeps the one running timer.
    spinner.startAnimation();
    QCOMPARE(spinner.angle, 0);
    QCOMPARE(spinner.timerId, firstTimer);

    // Running: a new delay restarts the timer, which keeps turning.
    spinner.setAnimationDelay(20);
    QCOMPARE(spinner.delay, 20);
    // The id is not compared with the earlier one, since a restarted timer may get a different id.
    QVERIFY(spinner.timerId != -1);
    spinner.angle = 0;
    QTRY_VERIFY(spinner.angle != 0);

    spinner.stopAnimation();
    QCOMPARE(spinner.timerId, -1);
    const int stoppedAt = spinner.angle;
    // Ten times the 20 ms delay, long enough for a timer still running to move the angle.
    QTest::qWait(200);
    QCOMPARE(spinner.angle, stoppedAt);
}

void TestQWaitDialog::spinner_propertiesGoThroughSetters()
{
    QProgressIndicator spinner;
    QCOMPARE(spinner.property("color").value<QColor>(), QColor(Qt::black));
    QCOMPARE(spinner.property("displayedWhenStopped").toBool(), false);

    spinner.startAnimation();
    // setProperty returns true just for a property declared in the class; a misspelt or undeclared
    // name would create a dynamic property and return false.
    QVERIFY(spinner.setProperty("delay", 70));
    QCOMPARE(spinner.delay, 70);
    QVERIFY(spinner.timerId != -1);

    QVERIFY(spinner.setProperty("color", QColor(Qt::red)));
    QCOMPARE(spinner.color, QColor(Qt::red));
    QVERIFY(spinner.setProperty("displayedWhenStopped", true));
    QCOMPARE(spinner.displayedWhenStopped, true);
}

void TestQWaitDialog::spinner_sizeIsSquare()
{
    QProgressIndicator spinner;
    QCOMPARE(spinner.sizeHint(), QSize(35, 35));
    QCOMPARE(spinner.heightForWidth(20), 20);
    QCOMPARE(spinner.heightForWidth(64), 64);
    QCOMPARE(spinner.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.focusPolicy(), Qt::NoFocus);
}

void TestQWaitDialog::spinner_leadingSpokeOpaqueTrailFainter()
{
    QProgressIndicator spinner;
    spinner.resize(spinner.sizeHint());
    spinner.startAnimation();

    auto render = [&spinner] {
        QImage image(spinner.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // DrawChildren without DrawWindowBackground keeps the white fill, so a spoke's opacity can
        // be read as a grey level. Black at 11/12 over white gives about 21, at 6/12 about 127 and
        // at 1/12 about 234, which is what the limits of 100 and 200 separate.
        spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };

    QImage image = render();
    QVERIFY(greyAt(image, 0) < 100); // the leading spoke, opaque
    QVERIFY(greyAt(image, -30) < 100); // just behind it, 11/12
    QVERIFY(greyAt(image, -180) > 100); // half a turn back, 6/12 and paler
    QVERIFY(greyAt(image, 30) > 200); // the last of the trail, 1/12
    QVERIFY(greyAt(image, 0) < greyAt(image, -90));
    QVERIFY(greyAt(image, -90) < greyAt(image, -180));

    // One step turns the lead clockwise onto the palest spoke.
    stepTimer(&spinner);
    image = render();
    // With the lead now at 30 degrees, the spoke at 60 becomes the last of the trail.
    QVERIFY(greyAt(image, 30) < 100);
    QVERIFY(greyAt(image, 60) > 200);
}

// Supplies main with the application object that the widgets and qApp need. The moc file is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestQWaitDialog)
#include "tst_qwaitdialog.moc"
