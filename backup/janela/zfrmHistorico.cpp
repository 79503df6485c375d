/*
 * Shows past executions in a table above and the full text of the selected one below. Mostrar()
 * reads the log and its ".1" companion, filters them by job and opens the dialog modally. The
 * constructor fills the table from its own copy of the list, and MostrarBloco() follows the
 * selection. Row number and list index are the same thing throughout, so the table must not be
 * sorted or have rows removed without another way to find the execution.
 */
#include "backup/janela/zfrmHistorico.h"

#include "backup/execucao/zRegistroExecucao.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Colunas comes last and so equals the number of columns, 6. The header labels and the values of
// each row must follow this same order, since both are placed by position.
enum Coluna { Inicio, Duracao, Resultado, Arquivos, Verificacao, Erros, Colunas };

QString Juntar(const QStringList &_ALinhas) { return _ALinhas.join(QStringLiteral("; ")); }

} // namespace

TzfrmHistorico::TzfrmHistorico(const QList<TzExecucaoHistorico> &_AExecucoes, const QString &_AOrigem, QWidget *_APai)
    : QDialog(_APai),
      GridExecucoes(new QTableWidget(this)),
      MemoBloco(new QPlainTextEdit(this)),
      FExecucoes(_AExecucoes)
{
    setObjectName(QStringLiteral("zfrmHistorico"));
    setWindowTitle(QStringLiteral("Histórico"));
    GridExecucoes->setObjectName(QStringLiteral("GridExecucoes"));
    MemoBloco->setObjectName(QStringLiteral("MemoBloco"));
    MemoBloco->setReadOnly(true);
    MemoBloco->setLineWrapMode(QPlainTextEdit::NoWrap);

    GridExecucoes->setColumnCount(Colunas);
    GridExecucoes->setHorizontalHeaderLabels({QStringLiteral("Início"), QStringLiteral("Duração"),
                                              QStringLiteral("Resultado"), QStringLiteral("Arquivos"),
                                              QStringLiteral("Verificação"), QStringLiteral("Erros")});
    GridExecucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridExecucoes->setSelectionMode(QAbstractItemView::SingleSelection);
    GridExecucoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridExecucoes->verticalHeader()->hide();
    GridExecucoes->horizontalHeader()->setStretchLastSection(true);
    GridExecucoes->setRowCount(int(FExecucoes.size()));
    for (int i = 0; i < FExecucoes.size(); ++i) {
        const TzExecucaoHistorico &e = FExecucoes[i];
        // An execution without a valid start time still gets its row, with a question mark in
        // place of the date.
        const QStringList valores = {e.Inicio.isValid() ? e.Inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                                        : QStringLiteral("?"),
                                     TextoDuracao(e.Segundos()),
                                     e.Resultado,
                                     Juntar(e.Arquivos),
                                     Juntar(e.Verificacao),
                                     Juntar(e.Erros)};
        // The table takes ownership of the items.
        for (int c = 0; c < Colunas; ++c)
            GridExecucoes->setItem(i, c, new QTableWidgetItem(valores[c]));
    }
    // Needs the rows already filled, because the widths come from their contents.
    GridExecucoes->resizeColumnsToContents();
    connect(GridExecucoes, &QTableWidget::itemSelectionChanged, this, &TzfrmHistorico::MostrarBloco);

    auto *origem = new QLabel(FExecucoes.isEmpty() ? QStringLiteral("Nenhuma execução deste job em ") + _AOrigem
                                                   : QStringLiteral("Registro: ") + _AOrigem,
                              this);
    origem->setObjectName(QStringLiteral("LabelOrigem"));
    origem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(GridExecucoes);
    divisor->addWidget(MemoBloco);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected() and not accepted().
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addWidget(origem);
    l->addWidget(divisor, 1);
    l->addWidget(botoes);
    resize(900, 600);
    // Done after the connect, so that selecting the first row already fills the text below. With
    // an empty list nothing is selected and the text stays blank.
    if (!FExecucoes.isEmpty())
        GridExecucoes->selectRow(0);
}

void TzfrmHistorico::MostrarBloco()
{
    // Whole rows are selected, one at a time, so any selected item gives the right row. No
    // selection gives -1 and clears the text.
    const QList<QTableWidgetItem *> itens = GridExecucoes->selectedItems();
    const int linha = itens.isEmpty() ? -1 : itens.constFirst()->row();
    MemoBloco->setPlainText(linha >= 0 ? FExecucoes[linha].Texto : QString());
}

void TzfrmHistorico::Mostrar(const QString &_APasta, const QString &_AJob, QWidget *_APai)
{
    const QString arquivo = _APasta + NomeRegistroExecucao;
    const QList<TzExecucaoHistorico> execucoes =
        HistoricoDoJob(LerRegistroExecucao(arquivo), LerRegistroExecucao(arquivo + QStringLiteral(".1")), _AJob);
    TzfrmHistorico janela(execucoes, arquivo, _APai);
    // exec() returns only when the dialog closes, so a local object lives long enough.
    janela.exec();
}
