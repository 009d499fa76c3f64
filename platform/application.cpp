#include "platform/application.h"

#include "core/exceptions.h"
#include "platform/boundary.h"
#include "platform/errorbox.h"
#include "platform/form.h"
#include "platform/modality.h"
#include "platform/text.h"
#include "platform/typeahead.h"

#include <QApplication>

#include <utility>

namespace {
Application *current = nullptr;
} // namespace

Application::Application()
{
    current = this;
    // Closing the main window ends the program, whatever other window is still open.
    QApplication::setQuitOnLastWindowClosed(false);
    boundary::setReporter(reportException);
    installTypeAhead();
}

Application::~Application()
{
    while (!m_forms.empty()) {
        m_forms.back().forget();
        m_forms.pop_back();
    }
    removeTypeAhead();
    boundary::setReporter(nullptr);
    setMainWindow(nullptr);
    current = nullptr;
}

QString Application::title()
{
    return current ? current->m_title : QString();
}

void Application::setTitle(const QString &title)
{
    m_title = title;
}

void Application::setIcon(const QIcon &icon)
{
    QApplication::setWindowIcon(icon);
}

void Application::createLater(std::function<void()> create)
{
    m_later = std::move(create);
}

void Application::createPending()
{
    if (current && current->m_later)
        std::exchange(current->m_later, {})();
}

std::vector<TForm *> Application::forms() const
{
    std::vector<TForm *> out;
    for (const Owned &owned : m_forms)
        out.push_back(owned.form.get());
    return out;
}

TForm *Application::mainForm() const
{
    return m_forms.empty() ? nullptr : m_forms.front().form.get();
}

void Application::adopt(std::unique_ptr<TForm> form, std::function<void()> forget)
{
    // The main window's native window exists from now on, still hidden; the others get theirs
    // when they are first shown.
    if (m_forms.empty()) {
        form->winId();
        setMainWindow(form.get());
        QObject::connect(form.get(), &TForm::closed, form.get(), [this] { terminate(); });
    }
    m_forms.push_back({std::move(form), std::move(forget)});
}

void Application::run()
{
    TForm *main = mainForm();
    if (!main)
        return;
    main->show();
    QApplication::exec();
}

void Application::terminate()
{
    for (const Owned &owned : m_forms)
        owned.form->endModal(TForm::mrCancel);
    QCoreApplication::exit(0);
}

void reportException(std::exception_ptr error)
{
    cancelMouseCapture();
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        reportError(fromUtf8(e.message()));
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QString());
    }
}

void reportError(const QString &message)
{
    showErrorBox(Application::title(), message, windowToReturnTo());
}
