/*
 * Builds one message box window and runs it modally for each request. The constructor creates the
 * images, labels and buttons with built-in pictures, Form_Load places and skins them, and
 * showModal fits icon, captions and button positions to the request before runModal starts a local
 * event loop. The click handlers note their result and hide the window; hideEvent stops the loop,
 * so hiding is the way out for buttons, close image and window system alike.
 */
#include "dialogs/frmMsgBox.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextStream>

#include "dialogs/SkinModule.h"
#include "platform/ui/ImageControl.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"

namespace dialogs {

namespace {

constexpr int Width = 366;
constexpr int Height = 173;
const QPoint IconAt(23, 40);
const QPoint OutOfSight(-1000, -1000);

// The image name doubles as the file name: "imgTitleLeft" reads :/builtin-skin/imgTitleLeft.gif. A
// resource that cannot be loaded gives a null pixmap, not an exception.
QPixmap builtInPicture(const char* image) {
  return QPixmap(QStringLiteral(":/builtin-skin/%1.gif").arg(QLatin1String(image)));
}

QStyle::StandardPixmap standardIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Exclamation:
      break;
  }
  return QStyle::SP_MessageBoxWarning;
}

}  // namespace

// Compares the whole number and tests no bits: 36 (32 + 4) matches no case and gives Exclamation
// even for a question.
MessageIcon iconFor(ui::MessageKind kind, std::int32_t buttons) noexcept {
  switch (buttons) {
    case 16:
      return MessageIcon::Error;
    case 32:
      return kind == ui::MessageKind::Question ? MessageIcon::Question : MessageIcon::Exclamation;
    case 64:
      return MessageIcon::Information;
    default:
      return MessageIcon::Exclamation;
  }
}

frmMsgBox::frmMsgBox() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmMsgBox"));
  setFixedSize(Width, Height);

  // Stacked back to front: the stretched frame pieces, the end pieces over them, then the
  // title-bar buttons, the title, and the prompt and buttons in front of everything.
  addImage("imgTitleMain", {Width - 19, 30}, true, true);
  // 173 - 60 = 113 leaves room for a 30-pixel piece above and below.
  addImage("imgWindowLeft", {19, Height - 60}, true, true);
  addImage("imgWindowRight", {19, Height - 38}, true, true);
  addImage("imgWindowBottom", {Width - 38, 30}, true, true);
  addImage("imgTitleLeft", {19, 30}, false, true);
  addImage("imgTitleRight", {19, 30}, false, true);
  addImage("imgWindowBottomLeft", {19, 30}, false, true);
  addImage("imgWindowBottomRight", {19, 30}, false, true);
  addImage("imgTitleMaxRestore", {13, 13}, false, false);  // no picture of its own
  addImage("imgTitleMinimize", {13, 13}, false, false);
  addImage("imgTitleHelp", {13, 13}, false, false);
  addImage("imgTitleMaximize", {13, 13}, false, false);
  addImage("imgTitleRestore", {13, 13}, false, false);
  imgTitleClose_ = addImage("imgTitleClose", {13, 13}, false, true);

  lblTitle_ = new QLabel(QStringLiteral("Tablora"), this);
  lblTitle_->setObjectName(QStringLiteral("lblTitle"));
  lblTitle_->setTextFormat(Qt::PlainText);
  // Grows with a long title up to the close image.
  lblTitle_->setGeometry(11, 7, Width - 31 - 4 - 11, 16);
  lblTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont titleFont(QStringLiteral("MS Sans Serif"));
  titleFont.setStyleHint(QFont::SansSerif);
  titleFont.setPointSizeF(8.25);
  titleFont.setBold(true);
  lblTitle_->setFont(titleFont);
  QPalette titlePalette = lblTitle_->palette();
  titlePalette.setColor(QPalette::WindowText, Qt::white);
  lblTitle_->setPalette(titlePalette);
  // The label lies in front of the title images and gets the presses made on it, so eventFilter
  // has to start the drag there.
  lblTitle_->installEventFilter(this);

  lblMessage_ = new QLabel(this);
  lblMessage_->setObjectName(QStringLiteral("lblMessage"));
  lblMessage_->setTextFormat(Qt::PlainText);  // a prompt is never markup
  lblMessage_->setGeometry(63, 44, 294, 81);
  lblMessage_->setWordWrap(true);
  lblMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont messageFont(QStringLiteral("Arial"));
  messageFont.setStyleHint(QFont::SansSerif);
  messageFont.setPointSize(9);
  messageFont.setBold(true);
  lblMessage_->setFont(messageFont);
  QPalette messagePalette = lblMessage_->palette();
  messagePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblMessage_->setPalette(messagePalette);

  cmdOK_ = new ui::KivButtons_H(this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setGeometry(75, 126, 83, 25);
  cmdOK_->setAutoDefault(true);
  cmdNo_ = new ui::KivButtons_H(this);
  cmdNo_->setObjectName(QStringLiteral("cmdNo"));
  cmdNo_->setGeometry(174, 126, 83, 25);
  cmdNo_->setAutoDefault(true);
  cmdNo_->setCaption(QStringLiteral("No"));
  cmdOK_->setTabIndex(2);
  cmdNo_->setTabIndex(3);

  connect(cmdOK_, &ui::KivButtons_H::Click, this, &frmMsgBox::cmdOK_Click);
  connect(cmdNo_, &ui::KivButtons_H::Click, this, &frmMsgBox::cmdNo_Click);
  connect(imgTitleClose_, &ui::ImageControl::Click, this, &frmMsgBox::imgTitleClose_Click);
  // Found by the object names given to addImage above; a name changed in one place only would make
  // findChild return null here.
  for (const char* titleBar : {"imgTitleLeft", "imgTitleMain", "imgTitleRight"}) {
    connect(findChild<ui::ImageControl*>(QLatin1String(titleBar)), &ui::ImageControl::MouseDown, this,
            [this] { DragForm(*this); });
  }
}

frmMsgBox::~frmMsgBox() = default;

// The object name set here is what findChild and LoadSkin go by. The window is the image's parent
// and deletes it; the image waits outside the visible part until LayoutSkin places it.
ui::ImageControl* frmMsgBox::addImage(const char* name, QSize size, bool stretch, bool shown) {
  auto* image = new ui::ImageControl(this);
  image->setObjectName(QLatin1String(name));
  image->setStretch(stretch);
  image->setPicture(builtInPicture(name));
  image->resize(size);
  image->move(OutOfSight);
  image->setVisible(shown);
  return image;
}

// Has to run before the first showModal, or the frame images stay at (-1000, -1000). A step that
// throws skips the rest: when LayoutSkin fails, the built-in pictures remain.
void frmMsgBox::Form_Load() {
  try {
    LayoutSkin(*this);
    SetTopMost(*this, false);
    // Comes before LoadSkin, which keeps the picture of an image without a skin file: the borrowed
    // maximize picture is then the fallback.
    findChild<ui::ImageControl*>(QStringLiteral("imgTitleMaxRestore"))
        ->setPicture(findChild<ui::ImageControl*>(QStringLiteral("imgTitleMaximize"))->Picture());
    LoadSkin(*this);
  } catch (const std::exception& failure) {
    QTextStream(stderr) << "Tablora: the message box could not be built: " << failure.what() << Qt::endl;
  }
}

ui::MessageAnswer frmMsgBox::showModal(const ui::MessageRequest& request) {
  // Kept because cmdOK_Click and keyPressEvent choose their answer by it later.
  kind_ = request.kind;
  icon_ = iconFor(request.kind, request.buttons);
  iconPicture_ = style()->standardIcon(standardIcon(icon_)).pixmap(32, 32);
  if (request.kind == ui::MessageKind::Notice) {
    cmdNo_->hide();
    cmdOK_->setLeft(139);
    cmdOK_->setCaption(QStringLiteral("OK"));
  } else {
    // Undoes what an earlier notice did: cmdNo hidden, cmdOK moved and captioned "OK".
    cmdNo_->show();
    cmdNo_->setLeft(224);
    cmdOK_->setLeft(70);
    cmdOK_->setCaption(QStringLiteral("Yes"));
  }
  lblMessage_->setText(request.prompt);
  lblTitle_->setText(request.title);
  update();
  // A notice reads the skin from disk again, so a changed skin shows at the next notice.
  if (request.kind == ui::MessageKind::Notice) LoadSkin(*this);
  return runModal();
}

ui::MessageAnswer frmMsgBox::runModal() {
  // Without this, a box dismissed without an answer would return the previous one.
  answer_.reset();
  if (!placed_) {
    // Centred the first time it is shown; later it stays where the user left it.
    const QRect screen =
        (this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // On a 1920 x 1040 area at the origin, x = (1920 - 366) / 2 = 777 and y = (1040 - 173) / 2 =
    // 433.
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    placed_ = true;
  }
  // Set before show(), because Qt does not apply a changed modality to a window that is already
  // visible.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  Form_Activate();
  // quit() has no effect on a loop that is not yet running, so a box already hidden by now must
  // skip exec, which would otherwise go on waiting.
  QEventLoop loop;
  modalLoop_ = &loop;
  // Left by a button, the close image, or the program ending (which stops every event loop).
  if (isVisible() && !ui::Program::instance().isEnding()) loop.exec(QEventLoop::DialogExec);
  // Cleared while the local loop still exists, since hideEvent follows this pointer. The hide()
  // after it covers a program end that left the box visible.
  modalLoop_ = nullptr;
  hide();
  return answer_.value_or(ui::MessageAnswer::Closed);
}

void frmMsgBox::Form_Activate() {
  cmdOK_->setTabIndex(0);
  cmdOK_->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMsgBox::cmdOK_Click() {
  answer_ = kind_ == ui::MessageKind::Question ? ui::MessageAnswer::Yes : ui::MessageAnswer::Ok;
  hide();
}

void frmMsgBox::cmdNo_Click() {
  answer_ = ui::MessageAnswer::No;
  hide();
}

void frmMsgBox::imgTitleClose_Click() {
  // answer_ stays empty, which runModal turns into Closed.
  closedByImage_ = true;
  hide();
}

void frmMsgBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(IconAt, iconPicture_);
}

void frmMsgBox::hideEvent(QHideEvent* event) {
  // The pointer is null outside runModal, so a hide at another time stops nothing.
  if (modalLoop_ != nullptr) modalLoop_->quit();
  QWidget::hideEvent(event);
}

// Closed by the window system (Alt+F4, say): the same as the close image.
void frmMsgBox::closeEvent(QCloseEvent* event) {
  closedByImage_ = true;
  // Accepting lets Qt hide the window, and the hide event then ends the loop with answer_ still
  // empty.
  event->accept();
}

// Escape answers a question "No", as the close image does, and dismisses a notice as "OK" does.
void frmMsgBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (kind_ == ui::MessageKind::Question)
    cmdNo_Click();
  else
    cmdOK_Click();
}

bool frmMsgBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblTitle_ && event->type() == QEvent::MouseButtonPress) DragForm(*this);
  // The press is only watched: the base class returns false, so the label still receives it.
  return QWidget::eventFilter(watched, event);
}

}  // namespace dialogs
