#pragma once

#include <QFinalState>
#include <QState>
#include <QUrl>
#include <memory>

#include "transfer/CWebDavTestStep.h"

class CHTTPImpl;

// One stage of the WebDAV compatibility test: its steps run one after the
// other and it ends through its own final state, succeeding only when every
// step recorded an answer that met its expectation.
class CWebDavTestStage : public QState
{
    Q_OBJECT

public:
    CWebDavTestStage(const QString& name, int progressOffset);

    bool isSuccess() const { return m_Success; }
    int progressOffset() const { return m_ProgressOffset; }
    QFinalState* finalState() const { return m_Final; }
    QList<CWebDavTestStep*> steps() const;
    // The step of that object name, else the one named "<stage>_<name>".
    CWebDavTestStep* getStep(const QString& name) const;

    // Adds a step of class T after the current last one: its success leads to
    // the new step, its failure and retry to the targets given (when set).
    template <typename T>
    T* addStep(const QString& name, const QUrl& url, QAbstractState* failureTarget, QAbstractState* retryTarget,
        std::shared_ptr<CHTTPImpl> httpImpl)
    {
        const QList<CWebDavTestStep*> existing = steps();
        T* step = new T(QStringLiteral("%1_%2").arg(objectName(), name), url, existing.size() + 1, this,
            std::move(httpImpl));
        attach(step, existing.isEmpty() ? nullptr : existing.last(), failureTarget, retryTarget);
        return step;
    }

signals:
    void progress(int value, QString text);
    void succeeded();
    void failed();

public slots:
    void onFinished();
    void onProgress(int value, QString text);

protected:
    void onEntry(QEvent* event) override;

private:
    void attach(CWebDavTestStep* step, CWebDavTestStep* previous, QAbstractState* failureTarget,
        QAbstractState* retryTarget);

    bool m_Success = false;
    int m_ProgressOffset;
    QFinalState* m_Final;
};
