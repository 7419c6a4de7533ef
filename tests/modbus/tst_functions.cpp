/*
 * Drives the Modbus function objects from create() through exec() against a fake serial line and
 * checks both ends: the bytes written to the line, and the status, result and error text the
 * caller gets. Every test starts with a newly opened link. A test that needs a reply sets it with
 * answer() before exec(), since the line asks the responder only once a request has been sent;
 * without one the device stays silent. The status numbers are those of exec(), which differ from
 * FrameCheck's: an exception answer is 264 there, and 257 for code 1 here.
 */
#include "fakelink.h"
#include "modbusdata.h"
#include "modbusstatus.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"
#include "testframes.h"
#include "qreportslaveidfunc.h"

#include <QtTest>

#include <memory>

using namespace modb_lib;
using namespace testframes;

namespace {

} // namespace

// The function objects on a serial port whose device answers from a script.
class TestFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test and each data row, so neither a responder
    // nor written bytes carry over to the next.
    void init();
    void cleanup();

    void requestOnTheWire_data();
    void requestOnTheWire();
    void writeWithoutWholeRegisters_isRefusedBeforeSending_data();
    void writeWithoutWholeRegisters_isRefusedBeforeSending();
    void readHolding_givesRegisterBytes();
    void readCoil_keepsEachCoilBitInPlace();
    void readCoil_wrongByteCount_isBadAnswer();
    void reportSlaveId_data();
    void reportSlaveId();
    void failedRead_leavesResultEmptyWithText();
    void noPort_failsWithoutCrash();

private:
    // Sets the reply for whatever is sent next; the frame is given without its CRC.
    void answer(const QVector<quint8> &frame);

    // Owns the link. The two pointers below are taken from it and not deleted here; they must not
    // be used once cleanup has reset it.
    std::unique_ptr<FakeLink> m_link;
    FakeSerialLine *m_line = nullptr;
    QMBSyncPort *m_port = nullptr;
};

void TestFunctions::init()
{
    m_link.reset(new FakeLink);
    // The line and port are picked up after the link is open, and the tests rely on finding it
    // open.
    m_link->openAsLink();
    m_line = m_link->line;
    m_port = m_link->port;
}

void TestFunctions::cleanup()
{
    m_link.reset();
}

void TestFunctions::answer(const QVector<quint8> &frame)
{
    // The frame is captured by value because the responder runs later, inside exec(), when the
    // caller's temporary is gone. It ignores the request it is given, so a wrong request gets the
    // same reply and has to be caught through written().
    m_line->setResponder([frame](const QVector<quint8> &, int) {
        return QList<FakeSerialLine::Chunk> { { 5, withCrc(frame) } };
    });
}

void TestFunctions::requestOnTheWire_data()
{
    // Selects the function object in the switch of the test. The argument matters to the two
    // writes only; the reads carry their address and count in the switch.
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("echo");

    // Address 5, one register, two data bytes, then the value. The reply to a register write
    // repeats just address and count.
    QTest::newRow("write one register") << 0 << QByteArray::fromHex("1234") << QByteArray("011000050001021234")
                                        << QByteArray("011000050001");
    // A single byte is widened to a whole register with a leading zero: 05 goes out as 0005. Other
    // odd lengths are refused, as a later test shows.
    QTest::newRow("write a single byte") << 0 << QByteArray::fromHex("05") << QByteArray("011000050001020005")
                                         << QByteArray("011000050001");
    QTest::newRow("write two registers") << 0 << QByteArray::fromHex("0102a0b0")
                                         << QByteArray("0110000500020401 02a0b0").replace(" ", "")
                                         << QByteArray("011000050002");
    // On is sent as ff00 and off as 0000. Only the value 1 is tried as on; 2 goes out as off, so
    // callers cannot pass just any nonzero number.
    QTest::newRow("coil on") << 1 << QByteArray("1") << QByteArray("01050005ff00") << QByteArray("01050005ff00");
    QTest::newRow("coil off") << 1 << QByteArray("0") << QByteArray("010500050000") << QByteArray("010500050000");
    QTest::newRow("coil value 2 is off") << 1 << QByteArray("2") << QByteArray("010500050000")
                                         << QByteArray("010500050000");
    // The replies must fit the counts in the switch, or exec() would fail: two registers take four
    // data bytes, two coils take one.
    QTest::newRow("read registers") << 2 << QByteArray() << QByteArray("010300050002") << QByteArray("01030400000000");
    QTest::newRow("read coils") << 3 << QByteArray() << QByteArray("010100050002") << QByteArray("01010100");
    QTest::newRow("report slave id") << 4 << QByteArray() << QByteArray("0111")
                                     << QByteArray("0111065800000400 0b").replace(" ", "");
}

void TestFunctions::requestOnTheWire()
{
    QFETCH(int, which);
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, echo);
    answer(bytes(echo));
    // The create functions hand over a new object, which the test owns through the common base
    // class.
    std::unique_ptr<QMBFunction> func;
    switch (which) {
    case 0:
        func.reset(QFuncWriteHoldingReg::create(1, 5, argument, false, m_port));
        break;
    case 1:
        func.reset(QFuncWriteSingleCoil::create(1, 5, argument.toInt(), m_port));
        break;
    case 2:
        func.reset(QFuncReadHoldingReg::create(1, 5, 2, m_port));
        break;
    case 3:
        func.reset(QFuncReadCoil::create(1, 5, 2, m_port));
        break;
    default:
        func.reset(QReportSlaveIDFunc::create(1, m_port));
        break;
    }
    QCOMPARE(func->exec(), 0);
    QVERIFY(func->errorText().isEmpty());
    // Exactly one write: a good answer must not lead to the request being repeated.
    QCOMPARE(m_line->written().size(), 1);
    // The rows list requests without CRC, so it is added before comparing with the raw bytes.
    QCOMPARE(m_line->written().first().bytes, withCrc(bytes(request)));
}

void TestFunctions::writeWithoutWholeRegisters_isRefusedBeforeSending_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("three bytes") << QByteArray::fromHex("010203");
    QTest::newRow("none") << QByteArray();
}

void TestFunctions::writeWithoutWholeRegisters_isRefusedBeforeSending()
{
    QFETCH(QByteArray, data);
    std::unique_ptr<QFuncWriteHoldingReg> func(QFuncWriteHoldingReg::create(1, 5, data, false, m_port));
    // The refusal comes from the check made before sending, so no responder is set and the line
    // must have seen nothing.
    QCOMPARE(func->exec(), 1139);
    QCOMPARE(func->errorText(), QStringLiteral("Ошибка проверки запроса перед отправкой - Ошибочные данные"));
    QVERIFY(m_line->written().isEmpty());
}

void TestFunctions::readHolding_givesRegisterBytes()
{
    // Two registers in four bytes, high byte first. 0x80ff has the top bit set in both bytes,
    // which would show a sign extension on the way.
    answer(bytes("010304123480ff"));
    std::unique_ptr<QFuncReadHoldingReg> func(QFuncReadHoldingReg::create(1, 100, 2, m_port));
    QCOMPARE(func->exec(), 0);
    QCOMPARE(byteArrayToRegs(func->result()), QVector<quint16>({ 0x1234, 0x80ff }));
}

void TestFunctions::readCoil_keepsEachCoilBitInPlace()
{
    answer(bytes("0101020502"));
    std::unique_ptr<QFuncReadCoil> func(QFuncReadCoil::create(1, 0, 10, m_port));
    QCOMPARE(func->exec(), 0);
    // One entry per coil, holding the bit where it stood in its byte rather than 1: 0x05 gives 1
    // for coil 0 and 4 for coil 2, and 0x02 gives 2 for coil 9. Callers have to test for nonzero,
    // not for 1.
    QCOMPARE(func->result(), QVector<quint8>({ 1, 0, 4, 0, 0, 0, 0, 0, 0, 2 }));
}

void TestFunctions::readCoil_wrongByteCount_isBadAnswer()
{
    // The count says one byte, but two follow and ten coils need two. The whole answer is dropped,
    // with no partial result.
    answer(bytes("0101010502"));
    std::unique_ptr<QFuncReadCoil> func(QFuncReadCoil::create(1, 0, 10, m_port));
    QCOMPARE(func->exec(), 544);
    QVERIFY(func->result().isEmpty());
    // Only the beginning is compared, which leaves room for details after it.
    QVERIFY(func->errorText().startsWith(QStringLiteral("Устройство отвечает не в соответствии с протоколом")));
}

void TestFunctions::reportSlaveId_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    // The data starts behind the byte count: of 01 11 06 58 ff 00 04 00 0b the caller gets the
    // last six bytes.
    QTest::newRow("kind and version") << QByteArray("0111065 8ff0004000b").replace(" ", "") << 0
                                      << QByteArray("58ff0004000b") << QString();
    // A byte count of 0 is well formed as a frame but tells nothing, so it is reported as a bad
    // answer with a text of its own.
    QTest::newRow("no data") << QByteArray("011100") << 544 << QByteArray()
                             << QStringLiteral("Формат ответа не соответствует стандарту");
    // 0x91 is function 0x11 with the exception bit 0x80; the code 1 behind it ends up in both the
    // status and the text.
    QTest::newRow("exception") << QByteArray("019101") << 257 << QByteArray()
                               << QStringLiteral("Устройство вернуло ошибку 1");
}

void TestFunctions::reportSlaveId()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    answer(bytes(reply));
    std::unique_ptr<QReportSlaveIDFunc> func(QReportSlaveIDFunc::create(1, m_port));
    QCOMPARE(func->exec(), status);
    QCOMPARE(func->data(), bytes(data));
    QCOMPARE(func->errorText(), text);
}

void TestFunctions::failedRead_leavesResultEmptyWithText()
{
    // No answer is set up, so the device stays silent and the read runs into its timeout.
    std::unique_ptr<QFuncReadHoldingReg> func(QFuncReadHoldingReg::create(1, 100, 2, m_port));
    QCOMPARE(func->exec(), 528);
    QVERIFY(func->result().isEmpty());
    QCOMPARE(func->errorText(), QStringLiteral("Устройство не отвечает"));
}

void TestFunctions::noPort_failsWithoutCrash()
{
    // Creating the object without a port is allowed; the failure shows up in exec(). Just failure
    // and some text are required, not a particular status.
    std::unique_ptr<QFuncReadHoldingReg> func(QFuncReadHoldingReg::create(1, 100, 2, nullptr));
    QVERIFY(modb_lib::isFailure(func->exec()));
    QVERIFY(!func->errorText().isEmpty());
}

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
