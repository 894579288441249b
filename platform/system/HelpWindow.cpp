/*
 * Shows a help file as a contents tree beside a browser that loads its pages from that file.
 * showTopic sets the browser's source, whose change signal leads to markTopic, so the tree follows
 * Back and Forward as well as its own clicks. Tree items and the browser both name topics by the
 * path that topicUrl produces, which is what makes them comparable. The window owns the ChmFile,
 * and the browser reads through a reference to it.
 */
#include "platform/system/HelpWindow.h"

#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/system/ChmContents.h"

namespace sys {

namespace {

const QString Scheme = QStringLiteral("chm");

QUrl topicUrl(const QString& topic) {
  QUrl url;
  url.setScheme(Scheme);
  url.setPath(topic.startsWith('/') ? topic : '/' + topic);
  return url;
}

// Reads the topics, pictures and style sheets that a topic refers to out of the help file.
class ChmBrowser final : public QTextBrowser {
 public:
  ChmBrowser(const ChmFile& file, QWidget* parent) : QTextBrowser(parent), file_(file) {
    setOpenExternalLinks(true);  // web addresses go to the desktop's browser
  }

  QVariant loadResource(int type, const QUrl& name) override {
    if (name.scheme() != Scheme) return QTextBrowser::loadResource(type, name);
    // The URL's path is the object's name inside the file. An object that is not there gives an
    // invalid QVariant.
    if (auto bytes = file_.read(name.path())) return *bytes;
    return {};
  }

 private:
  const ChmFile& file_;
};

// Adds entries depth first, with a null parent standing for the top level. The parent item or the
// tree owns the new items.
void addEntries(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent, QTreeWidget* tree) {
  for (const auto& entry : entries) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, entry.name);
    // Stored in the form that the browser later reports: "step1.htm" becomes "/step1.htm". A
    // heading without a page gets no data, which the click handler and markTopic rely on.
    if (!entry.local.isEmpty()) item->setData(0, Qt::UserRole, topicUrl(entry.local).path());
    addEntries(entry.children, item, tree);
  }
}

}  // namespace

HelpWindow::HelpWindow(ChmFile file, QString path, std::int32_t handle)
    : QWidget(nullptr, Qt::Window), file_(std::move(file)), path_(std::move(path)), handle_(handle) {
  // The window deletes itself when closed, so a pointer to it must not be kept beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(file_.title().isEmpty() ? QStringLiteral("Help") : file_.title());
  resize(880, 580);

  auto* back = new QToolButton;
  back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  back->setToolTip(QStringLiteral("Back"));
  // Both buttons start disabled, as there is no history yet; the browser's signals below switch
  // them.
  back->setEnabled(false);
  auto* forward = new QToolButton;
  forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  forward->setToolTip(QStringLiteral("Forward"));
  forward->setEnabled(false);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 4, 6, 0);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addStretch();

  auto* splitter = new QSplitter;
  // Being created with the splitter as parent places a widget in it, so the order of creation puts
  // the contents on the left and the browser at index 1.
  contents_ = new QTreeWidget(splitter);
  contents_->setHeaderHidden(true);
  // Takes the member file_, since the parameter has been moved from by now and ends with the
  // constructor.
  browser_ = new ChmBrowser(file_, splitter);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({280, 600});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);

  connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { markTopic(url.path()); });
  // Selecting an item from code does not emit itemClicked, so markTopic does not start another
  // load.
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const QString topic = item->data(0, Qt::UserRole).toString();
    if (!topic.isEmpty()) showTopic(topic);
  });
  // Comes last because it needs the tree to exist.
  fillContents();
}

void HelpWindow::showTopic(const QString& topic) {
  browser_->setSource(topicUrl(topic));
}

QString HelpWindow::currentTopic() const {
  return browser_->source().path();
}

void HelpWindow::fillContents() {
  const QString sitemap = file_.contentsFile();
  if (sitemap.isEmpty()) return;
  // A contents file that is named but cannot be read leaves the tree empty, and the topics can
  // still be shown.
  if (const auto bytes = file_.read(sitemap)) addEntries(readSitemap(*bytes), nullptr, contents_);
  contents_->expandAll();
}

void HelpWindow::markTopic(const QString& topic) {
  for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
    const QVariant local = (*it)->data(0, Qt::UserRole);
    // Case is ignored, so a link and the contents may spell a topic differently. The first match
    // in tree order is selected; without one the selection stays.
    if (local.isValid() && local.toString().compare(topic, Qt::CaseInsensitive) == 0) {
      contents_->setCurrentItem(*it);
      return;
    }
  }
}

}  // namespace sys
