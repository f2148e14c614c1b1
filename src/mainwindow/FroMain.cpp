/*
 * Builds the main window at fixed places in twips and runs its search, export and closing. Two
 * tabs hold the single search and the batch controls, while the result grid and the two
 * acquisition boxes belong to the window itself. A search makes a URL from the controls, fetches
 * it and passes the body to ShowSearchAnswer, which fills results_ row by row; the viewer and the
 * export read those same rows. Events are processed during the filling, so search, clear, export
 * and close test searching_ first. LayOut refits the controls after a resize.
 */
#include "mainwindow/FroMain.h"

#include "BrevoraSettings.h"
#include "batch/IsbnList.h"
#include "desktop/BlockingCall.h"
#include "desktop/Controls.h"
#include "desktop/FlexGrid.h"
#include "desktop/Look.h"
#include "desktop/Placement.h"
#include "desktop/RedrawPacer.h"
#include "desktop/Seams.h"
#include "desktop/TabControl.h"
#include "desktop/Text.h"
#include "desktop/Twips.h"
#include "login/SessionState.h"
#include "mainwindow/MarcShow.h"
#include "mainwindow/RecordLimit.h"
#include "marc/MarcExport.h"
#include "marc/RecordError.h"
#include "marc/RecordText.h"
#include "service/SearchAnswer.h"
#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

namespace MainWindow {

namespace {

using Desktop::Named;
using Desktop::Place;
using Desktop::PlaceOf;
using Desktop::SetTextColour;
using Desktop::TwipsBox;

const QColor kSelectionBackground(209, 233, 254);
const QColor kSelectionText(0, 0, 192);
const QColor kFooterGrey(128, 128, 128);
const QColor kFooterBlue(0, 0, 255);

}  // namespace

FroMain::FroMain(QWidget* parent) : QWidget(parent, Qt::Window), results_(new ResultGrid(this)) {
    setObjectName(QStringLiteral("FroMain"));
    setWindowTitle(QStringLiteral("Brevora "));
    setWindowIcon(Desktop::ProgramIcon());
    Desktop::SetBackground(this, Qt::white);
    // A twip is 1/1440 inch, so at 96 pixels an inch this is 552 by 378 pixels. On a window not
    // yet shown the resize event waits for show(), so LayOut does not run before the controls it
    // moves exist.
    resize(Desktop::Px(8280), Desktop::Px(5670));

    SSTab1 = Named(new Desktop::TabControl(this), QStringLiteral("SSTab1"));
    Place(SSTab1, {0, 0, 8295, 5655});
    BuildSearchTab(SSTab1->AddTab(QStringLiteral("    单一检索    ")));
    BuildBatchTab(SSTab1->AddTab(QStringLiteral("    批量套录    ")));
    SSTab1->SetCurrentIndex(0);

    // The boxes and the grid below are children of the window and are created after the tab
    // control, so they lie above it and stay visible whichever tab is chosen.
    Check1 = Named(new QCheckBox(QStringLiteral("无标准时接收采访"), this), QStringLiteral("Check1"));
    Place(Check1, {4020, 60, 1875, 195});
    SetTextColour(Check1, kFooterBlue);
    Check1->setChecked(true);
    Check1->setToolTip(QStringLiteral("该功能仅支持ISBN作为条件检索"));
    Check2 = Named(new QCheckBox(QStringLiteral("仅接收采访数据"), this), QStringLiteral("Check2"));
    Place(Check2, {5880, 60, 1815, 195});
    // Checking one box clears the other. The clearing fires toggled(false), which does nothing, so
    // the two handlers do not chase each other, and both boxes may be off. They are connected
    // after both boxes exist, since each handler touches the other box.
    connect(Check1, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            Check2->setChecked(false);
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            Check1->setChecked(false);
    });

    Grid1 = Named(new Desktop::FlexGrid(1, this), QStringLiteral("Grid1"));
    Place(Grid1, {120, 1560, 8055, 3615});
    Grid1->setModel(results_);
    Grid1->SetSelectionColours(kSelectionBackground, kSelectionText);
    // The press comes before the click: GridMouseDown stores where the viewer goes, and OpenViewer
    // then uses that place.
    connect(Grid1, &Desktop::FlexGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
                GridMouseDown(button, x, y);
            });
    connect(Grid1, &Desktop::FlexGrid::Clicked, this, &FroMain::OpenViewer);

    Timer1 = Named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    // Takes Label3 by pointer, so it must come after BuildSearchTab, which creates the label.
    statusPacer_ = new Desktop::RedrawPacer({Label3}, this);
    // Undoes the blue that eventFilter gives the footer line: once the pointer is over the tab
    // control again, the line turns grey.
    connect(SSTab1, &Desktop::TabControl::PointerMoved, this, [this] { SetTextColour(Label1, kFooterGrey); });
    InitialiseColumns();
}

FroMain::~FroMain() = default;

void FroMain::BuildSearchTab(QWidget* page) {
    Frame1 = Named(new QFrame(page), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Place(Frame1, {120, 360, 8055, 1095});

    Text1 = Named(new QLineEdit(Frame1), QStringLiteral("Text1"));
    Place(Text1, {120, 240, 3615, 375});
    Text1->setFont(Desktop::SongTi(10.5));
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::returnPressed, this, &FroMain::Search);

    const auto button = [this](const QString& caption, const QString& name, const TwipsBox& box) {
        auto* b = Named(new QPushButton(caption, Frame1), name);
        b->setAutoDefault(false);
        Place(b, box);
        return b;
    };
    Command1 = button(QStringLiteral("检索(&S)"), QStringLiteral("Command1"), {3840, 240, 975, 375});
    Command2 = button(QStringLiteral("清空(&C)"), QStringLiteral("Command2"), {4840, 240, 975, 375});
    // Command4 is made before Command3 because Qt's default Tab key order follows creation; this
    // way it matches the order on screen.
    Command4 = button(QStringLiteral("导出(&O)"), QStringLiteral("Command4"), {5840, 240, 975, 375});
    Command3 = button(QStringLiteral("关闭(&Q)"), QStringLiteral("Command3"), {6840, 240, 975, 375});
    connect(Command1, &QPushButton::clicked, this, &FroMain::Search);
    connect(Command2, &QPushButton::clicked, this, &FroMain::ClearResults);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    connect(Command4, &QPushButton::clicked, this, &FroMain::ExportMarc);

    // The three radio buttons share Frame1 as parent, which makes them exclusive without a button
    // group. ISBN starts checked, and Search falls back to it.
    Option1 = Named(new QRadioButton(QStringLiteral("ISBN(&1)"), Frame1), QStringLiteral("Option1"));
    Place(Option1, {120, 720, 1815, 255});
    Option1->setToolTip(QStringLiteral("ISBN、ISSN、统一书号、邮发代号"));
    Option1->setChecked(true);
    Option2 = Named(new QRadioButton(QStringLiteral("正题名(&2)"), Frame1), QStringLiteral("Option2"));
    Place(Option2, {1320, 720, 1335, 255});
    Option2->setToolTip(QStringLiteral("正题名、副题名、并列题名"));
    Option3 = Named(new QRadioButton(QStringLiteral("丛书名(&3)"), Frame1), QStringLiteral("Option3"));
    Place(Option3, {2760, 720, 1215, 255});

    Label2 = Named(new QLabel(QStringLiteral("最大返回记录:"), Frame1), QStringLiteral("Label2"));
    Place(Label2, {4800, 760, 1455, 255});
    Text2 = Named(new QLineEdit(QString::fromUtf16(kDefaultRecordLimit), Frame1), QStringLiteral("Text2"));
    Place(Text2, {6120, 720, 735, 270});
    Text2->setAlignment(Qt::AlignCenter);
    // Three characters hold the limit to 999 at most. The signal is connected after the default
    // text is set, so the default does not pass through RecordLimitChanged.
    Text2->setMaxLength(3);
    connect(Text2, &QLineEdit::textChanged, this, &FroMain::RecordLimitChanged);

    Label3 = Named(new QLabel(page), QStringLiteral("Label3"));
    Place(Label3, {120, 5220, 3255, 375});
    Label1 = Named(new QLabel(QString::fromUtf16(Settings::kMakerLine), page), QStringLiteral("Label1"));
    Place(Label1, {5640, 5280, 2175, 255});
    SetTextColour(Label1, kFooterGrey);
    Label1->setCursor(Qt::PointingHandCursor);
    // Without tracking, a label gets move events only while a button is held, and the filter could
    // not colour it on hovering.
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
}

void FroMain::BuildBatchTab(QWidget* page) {
    const std::array<QColor, 2> listColours = {QColor(0, 128, 0), QColor(192, 64, 0)};
    const std::array<TwipsBox, 2> listPlaces = {TwipsBox{120, 360, 2115, 855},
                                                TwipsBox{6060, 360, 2115, 855}};
    // Index 0 is the left list and index 1 the right one; the same index picks the place, the
    // colour and the model. The selected text keeps the list's own colour, so selecting a row
    // changes just its background.
    for (std::size_t i = 0; i < 2; ++i) {
        isbnLists_[i] = new Batch::IsbnList(this);
        auto* grid = Named(new Desktop::FlexGrid(0, page), QStringLiteral("ISBNGrid1_%1").arg(i));
        Place(grid, listPlaces[i]);
        grid->setModel(isbnLists_[i]);
        grid->SetTextColour(listColours[i]);
        grid->SetSelectionColours(kSelectionBackground, listColours[i]);
        grid->setProperty("index", static_cast<int>(i));
        ISBNGrid1[i] = grid;
    }
    // Row by row, three to a row, so the index follows from the position: the upper right button
    // is 2, the lower left one 3. The connection and the disabling below rely on this order.
    const std::array<std::pair<const char16_t*, TwipsBox>, 6> buttons = {{
        {u"加载ISBN", {2280, 420, 1215, 375}},
        {u"清空数据", {3540, 420, 1215, 375}},
        {u"导出MARC", {4800, 420, 1215, 375}},
        {u"开始批套", {2280, 840, 1215, 375}},
        {u"暂停套录", {3540, 840, 1215, 375}},
        {u"导出未命中", {4800, 840, 1215, 375}},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = Named(new QPushButton(QString::fromUtf16(buttons[i].first), page),
                        QStringLiteral("CmdBat_%1").arg(i));
        b->setAutoDefault(false);
        b->setProperty("index", static_cast<int>(i));
        Place(b, buttons[i].second);
        CmdBat[i] = b;
    }
    connect(CmdBat[2], &QPushButton::clicked, this, &FroMain::ExportMarc);  // the same export as Command4
    CmdBat[3]->setEnabled(false);
    CmdBat[4]->setEnabled(false);

    // The progress bar's place; the bar itself stays hidden until a batch runs.
    Bar1 = Named(new QWidget(page), QStringLiteral("Bar1"));
    Place(Bar1, {2280, 1260, 3735, 255});
    Bar1->hide();

    // The labels stand under their lists: the first starts at 180, inside the left list's 120 to
    // 2235, and the second at 6240, inside the right list's 6060 to 8175.
    const std::array<std::pair<const char16_t*, TwipsBox>, 2> counts = {{
        {u"ISBN:100000条", {180, 1320, 1815, 255}},
        {u"NOTFOUND:100000条", {6240, 1320, 1815, 255}},
    }};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto* label =
            Named(new QLabel(QString::fromUtf16(counts[i].first), page), QStringLiteral("Label4_%1").arg(i));
        Place(label, counts[i].second);
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        Label4[i] = label;
    }
    Label5 = Named(new QLabel(page), QStringLiteral("Label5"));
    Place(Label5, {2760, 5220, 2715, 195});
    Label5->setAlignment(Qt::AlignCenter);
}

// Column widths derive from the grids' current widths, so this has to run again after a width
// changes. A batch list 2115 twips wide gets a column of 1715, leaving 400 free.
void FroMain::InitialiseColumns() {
    const int gridWidth = PlaceOf(Grid1).width;
    for (int column = 0; column < ResultGrid::kColumns; ++column) {
        Grid1->SetColumnWidthTwips(column, ResultGrid::ColumnWidthTwips(column, gridWidth));
    }
    for (Desktop::FlexGrid* list : ISBNGrid1) {
        list->SetColumnWidthTwips(0, PlaceOf(list).width - 400);
    }
}

void FroMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

// The order matters, as later steps read places set by earlier ones. For a frame of 9000 by 7000
// twips, before rounding to pixels, the tab control becomes 9000 by 6980, Frame1 and the grid 8650
// wide, and Label1 starts at 6500. The grid's height is 7000 - 1095 - 1400 = 4505, so it ends at
// 1560 + 4505 = 6065 and the labels under it go to 6155.
void FroMain::LayOut() {
    const int windowWidth = Desktop::Twips(frameGeometry().width());
    const int windowHeight = Desktop::Twips(frameGeometry().height());
    // Each step runs even when an earlier one could not (a size that would be negative is skipped).
    const auto resize = [](QWidget* widget, int width, int height) {
        if (width < 0 || height < 0)
            return;
        TwipsBox box = PlaceOf(widget);
        box.width = width;
        box.height = height;
        Place(widget, box);
    };
    const auto move = [](QWidget* widget, int left, int top) {
        TwipsBox box = PlaceOf(widget);
        box.left = left;
        box.top = top;
        Place(widget, box);
    };
    // Width and height are set in separate steps, so that one of them being out of range does not
    // hold back the other.
    resize(SSTab1, windowWidth, PlaceOf(SSTab1).height);
    resize(SSTab1, PlaceOf(SSTab1).width, windowHeight - 20);
    resize(Frame1, PlaceOf(SSTab1).width - 350, PlaceOf(Frame1).height);
    resize(Grid1, PlaceOf(SSTab1).width - 350, PlaceOf(Grid1).height);
    move(Label1, PlaceOf(SSTab1).width - 2500, PlaceOf(Label1).top);
    // A frame lower than 2495 twips would make this height negative; the grid then keeps its old
    // height, and the labels below follow that.
    resize(Grid1, PlaceOf(Grid1).width, windowHeight - PlaceOf(Frame1).height - 1400);
    move(Label3, PlaceOf(Label3).left, PlaceOf(Grid1).top + PlaceOf(Grid1).height + 90);
    move(Label1, PlaceOf(Label1).left, PlaceOf(Grid1).top + PlaceOf(Grid1).height + 90);
    // Runs after the grid has its final width. Label5 comes last because it copies the top just
    // given to Label3.
    InitialiseColumns();
    move(Label5, PlaceOf(Label5).left, PlaceOf(Label3).top);
}

void FroMain::RecordLimitChanged() {
    const QString shown = QString::fromStdU16String(NormalizeRecordLimit(Text2->text().toStdU16String()));
    // setText fires textChanged and so calls this method again; the comparison ends that chain
    // once normalizing leaves the text as it is.
    if (shown != Text2->text())
        Text2->setText(shown);
}

void FroMain::ClearResults() {
    // Row 0 is the heading, so a count of 1 means there is nothing to clear.
    if (searching_ || results_->Rows() <= 1)
        return;
    if (Desktop::Ask(this, QStringLiteral("操作提示"), QStringLiteral("您确定清空已检索到的数据吗？（Y/N）"),
                     Desktop::MessageIcon::Information,
                     Desktop::MessageAnswer::Yes) != Desktop::MessageAnswer::Yes) {
        return;
    }
    results_->Clear();
    InitialiseColumns();
    Label3->setText(QString());
}

void FroMain::Search() {
    if (searching_)
        return;  // a search in progress ignores a second one
    const QString text = Text1->text();
    // Trims spaces only; tabs and other blanks stay. For two spaces, "978 7" and two more spaces,
    // the first kept index is 2 and the last 6, so 5 characters are taken and the inner space
    // survives. An empty or all-space query ends here without a message.
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
    if (first < 0)
        return;
    const QString value =
        text.mid(first, text.lastIndexOf(QRegularExpression(QStringLiteral("[^ ]"))) - first + 1);

    searching_ = true;
    // The destructor clears the flag on every way out, exceptions included. The guard also spans
    // ShowSearchAnswer, whose event processing could otherwise start a second search into the same
    // rows.
    const struct SearchEnds {
        bool& searching;
        ~SearchEnds() { searching = false; }
    } ends{searching_};
    const Service::SearchKind kind = Option2->isChecked()   ? Service::SearchKind::Title
                                     : Option3->isChecked() ? Service::SearchKind::SeriesTitle
                                                            : Service::SearchKind::Isbn;
    // The controls are read here, before the request goes out, so the blocking call needs nothing
    // but the finished URL. A limit text that is no number, such as an empty one, converts to 0.
    const std::u16string url = Service::SingleSearchUrl(
        Login::SessionState::Current(), Service::AcquisitionFilter(Check1->isChecked(), Check2->isChecked()),
        kind, value.toStdU16String(), Text2->text().toLongLong(), Service::MakeCacheBuster());

    std::u16string body;
    try {
        body = Desktop::RunBlocking([&url] {
                   return Service::ServiceGet(url, Service::kSingleSearchTimeouts);
               }).body;
    } catch (const Service::ServiceError&) {
        // A failed exchange reads as an empty answer: nothing matched.
    }
    ShowSearchAnswer(body);
}

void FroMain::ShowSearchAnswer(std::u16string_view body) {
    const Service::SearchAnswerKind answer = Service::ClassifySearchAnswer(body);
    if (answer != Service::SearchAnswerKind::Records) {
        // The message does not end the method: records that can be extracted from the same body
        // are still added below.
        Desktop::Notify(this, QStringLiteral("温馨提示"),
                        Desktop::ToQString(Service::SingleSearchMessage(answer)),
                        Desktop::MessageIcon::Information);
    }
    // Row by row, the window processing its events after each record, so that it repaints and reacts
    // during a long answer (the search's guard keeps a second search, a clear or a close out meanwhile).
    int hits = 0;
    for (const std::u16string& record : Service::ExtractRecordStrings(body)) {
        Decode::ResultRow row = Decode::BuildResultRow(record);
        // Noted now because the row is moved away further down. A record without a title adds no
        // row and is not counted.
        const bool titled = !row[Decode::kTitleColumn].empty();
        Grid1->SetRedraw(false);
        statusPacer_->Hold();
        // The first record goes into the blank row 1 and later ones get a row of their own. With
        // Rows() at 2 and row 1 blank, the first record is written to row 1 and counted as 1 in
        // the list; the second makes Rows() 3 and goes to row 2.
        if (titled && !results_->Cell(1, Decode::kTitleColumn).empty())
            results_->AddBlankRow();
        // The new row is still blank while events run here. A click on it finds no record text, so
        // OpenViewer returns without opening anything.
        QCoreApplication::processEvents();
        if (titled) {
            ++hits;
            Label3->setText(
                QStringLiteral("本次命中:%1条  列表内共%2条").arg(hits).arg(results_->Rows() - 1));
            results_->WriteRow(results_->Rows() - 1, std::move(row));
        }
        statusPacer_->Release();
        Grid1->SetRedraw(true);
    }
    // Brings the last row into view. The two flushes then come after the final change, so that the
    // finished count and rows are drawn before the focus moves.
    Grid1->SetTopRow(results_->Rows() - 1);
    statusPacer_->Flush();
    Grid1->FlushRedraw();
    Text1->setFocus();
}

void FroMain::GridMouseDown(Qt::MouseButton button, double xTwips, double yTwips) {
    (void)button;
    const int windowLeft = Desktop::Twips(frameGeometry().x());
    const int windowTop = Desktop::Twips(frameGeometry().y());
    // Places the viewer from the press point in screen twips, 100 to the right of it and with its
    // lower edge 300 below. With the window's top at 1500, the grid's at 1560 and a press at 600,
    // that edge lies at 3960, and the viewer's height is taken off to get its top.
    showLeft = static_cast<float>(windowLeft + 100 + xTwips);
    showTop = PlaceOf(Grid1).top + windowTop + yTwips + 300 - MarcShow::kHeightTwips;
    savedRow = Grid1->Row();
}

void FroMain::OpenViewer() {
    const int row = Grid1->Row();
    // Row 0 is the heading, and a row outside the model has no cell to read.
    if (row < 1 || row >= results_->Rows())
        return;
    const std::u16string& record = results_->Cell(row, Decode::kRecordColumn);
    if (record.empty())
        return;  // the blank row, or a row without record
    std::u16string text;
    try {
        text = Decode::MarcToDisplayText(record);
    } catch (const Decode::RecordError&) {
        // A record the display cannot render opens an empty viewer.
    }
    if (viewer_)
        viewer_->close();  // at most one viewer
    viewer_ = new MarcShow(this, Desktop::ToQString(text), showLeft, showTop);
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

void FroMain::ExportMarc() {
    if (searching_)
        return;
    const int current = Grid1->Row();
    // The current row must hold a record for the export to start, although all rows are then
    // written, not just that one.
    if (current < 1 || current >= results_->Rows() || results_->Cell(current, Decode::kRecordColumn).empty())
        return;
    if (results_->Rows() <= 1)
        return;
    const auto ask = [this](const QString& text) {
        return Desktop::Ask(this, QStringLiteral("温馨提示"), text, Desktop::MessageIcon::Information,
                            Desktop::MessageAnswer::No) == Desktop::MessageAnswer::Yes;
    };
    if (!ask(QStringLiteral("是否确定导出本次数据到ISO文件！")))
        return;
    const QString path = Desktop::Current().files->Show(
        this, {QStringLiteral("(ISO2709格式)|*.ISO|文本形式|*.txt"), QStringLiteral("保存Marc文件"),
               QString(), Desktop::FileDialogMode::Save});
    if (path.isEmpty())
        return;  // cancelled: nothing to write to
    // An existing file is added to, not replaced; declining leaves it untouched and ends the
    // export.
    if (QFileInfo::exists(path) && !ask(QStringLiteral("该文件已存在，是否追加Marc数据！")))
        return;

    // These are views into the model's cells, not copies, so the rows must not change before
    // AppendExport returns. No event loop runs between collecting them and that call.
    std::vector<std::u16string_view> records;
    for (int row = 1; row < results_->Rows(); ++row)
        records.push_back(results_->Cell(row, Decode::kRecordColumn));
    try {
        Decode::AppendExport(QFile::encodeName(path).toStdString(), records);
    } catch (const Decode::ExportError& e) {
        Desktop::Notify(this, QStringLiteral("错误提示"),
                        QStringLiteral("导出失败，数据未写入文件：\n%1\n\n原因：%2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what())),
                        Desktop::MessageIcon::Critical);
        return;
    }
    if (!ask(QStringLiteral("数据已全部导出，是否查看文件！")))
        return;
    // When no folder can be derived from the path, nothing is opened.
    if (const auto folder = Decode::ExportFolder(path.toStdU16String()))
        openTheDir(this, Desktop::ToQString(*folder));
}

void FroMain::openTheDir(QWidget* form, const QString& dir) {
    (void)form;  // the shell opens the folder in a window of its own
    Desktop::Current().shell->Open(dir);
}

void FroMain::closeEvent(QCloseEvent* event) {
    // The silent refusal during a search comes first, then the message about a running batch, and
    // the question last, so the user is not asked about a close that would be refused anyway.
    if (searching_) {
        event->ignore();  // the search in progress ends first
        return;
    }
    if (BatchRunning) {
        Desktop::Notify(this, QStringLiteral("错误提示"),
                        QStringLiteral("对不起,您正在套录数据,请先停止后再重试退出程序!"),
                        Desktop::MessageIcon::Critical);
        event->ignore();
        return;
    }
    if (Desktop::Ask(this, QStringLiteral("操作提示"), QStringLiteral("确定退出Brevora吗？（Y/N）"),
                     Desktop::MessageIcon::Information,
                     Desktop::MessageAnswer::Yes) != Desktop::MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Every other window of the program closes too, which ends it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // This window is skipped because it is already closing; calling close() on it here would
        // enter this handler again and repeat the question.
        if (window != this && window->isVisible())
            window->close();
    }
    QCoreApplication::quit();
}

bool FroMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn) {
        // A mouse click gives focus first and sets the cursor afterwards, which would drop a
        // selection made at once. The zero timer selects the text after the click has been
        // handled.
        QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
    } else if (watched == Label1) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            SetTextColour(Label1, kFooterBlue);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            Desktop::Current().shell->Open(QString::fromUtf16(Settings::kHomePageUrl));
        }
    }
    // The events are observed, not consumed: the base class lets them go on to the control, so
    // typing and clicking work as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace MainWindow
