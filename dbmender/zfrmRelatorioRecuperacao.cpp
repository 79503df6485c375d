/*
 * Builds the report window in one pass: the constructor turns the report it receives into table
 * cells and summary text. The widgets keep only formatted text, so later changes to the report
 * don't show here. Counts pass through contagem, which relies on numero for the alignment.
 */
#include "dbmender/zfrmRelatorioRecuperacao.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidgetItem *numero(const QString &_ATexto)
{
    // The item is born without a parent; the setItem call in the constructor hands it to the
    // table, which deletes it.
    auto *i = new QTableWidgetItem(_ATexto);
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// -1 é "não se sabe".
QTableWidgetItem *contagem(qint64 _AValor)
{
    // Zero still prints as "0", so an empty table differs from an unknown count.
    return numero(_AValor < 0 ? QStringLiteral("-") : QString::number(_AValor));
}
} // namespace

TzfrmRelatorioRecuperacao::TzfrmRelatorioRecuperacao(const TzRelatorioRecuperacao &_ARelatorio, QWidget *_AParent)
    : QDialog(_AParent)
{
    setObjectName(QStringLiteral("zfrmRelatorioRecuperacao"));
    setWindowTitle(QStringLiteral("Relatório da recuperação"));
    // Closing destroys the object: create it with new and don't use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(_ARelatorio.Banco, this));

    GridTabelas = new QTableWidget(int(_ARelatorio.Tabelas.size()), 4, this);
    GridTabelas->setObjectName(QStringLiteral("GridTabelas"));
    GridTabelas->setHorizontalHeaderLabels(
        {QStringLiteral("Tabela"), QStringLiteral("Backup"), QStringLiteral("Banco"), QStringLiteral("Diferença")});
    GridTabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTabelas->verticalHeader()->hide();
    for (int l = 0; l < _ARelatorio.Tabelas.size(); ++l) {
        const TzContagemTabela &c = _ARelatorio.Tabelas.at(l);
        GridTabelas->setItem(l, 0, new QTableWidgetItem(c.Tabela));
        GridTabelas->setItem(l, 1, contagem(c.NoBackup));
        GridTabelas->setItem(l, 2, contagem(c.NoBanco));
        // Diferenca() already returns text, so it skips contagem and only needs the alignment.
        GridTabelas->setItem(l, 3, numero(c.Diferenca()));
    }
    GridTabelas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(GridTabelas, 2);

    MemoResumo = new QPlainTextEdit(
        _ARelatorio.Resumo().join(QLatin1Char('\n')).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    MemoResumo->setObjectName(QStringLiteral("MemoResumo"));
    MemoResumo->setReadOnly(true);
    v->addWidget(MemoResumo, 1);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::close);
    v->addWidget(botoes);
    resize(520, 420);
}
