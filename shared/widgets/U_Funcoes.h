#pragma once
#include "shared/zValorIni.h"

#include <QString>
#include <QStringList>

class QWidget;
class TzIniArquivo;

// Guarda e lê os controles nomeados de um contêiner numa seção (o objectName do contêiner)
// de um arquivo INI. Não entra em quadros filhos: um widget com a propriedade dinâmica
// "zQuadro" = true tem a sua própria seção. Nem em janelas filhas, nem trata as peças
// internas do Qt (nomes "qt_..."). Arquivo vazio: caminho do programa + ".ini".
// Por tipo, nesta ordem: QComboBox com itens (N.Items, N.ItemIndex, N); QLineEdit com eco
// de senha (cifrado); QLineEdit, QPlainTextEdit e QTextEdit não somente leitura (o texto de
// um memo são as linhas unidas por CR LF); QListWidget; QCheckBox; QTabWidget e
// QStackedWidget (página atual); TzRadioGroup (item escolhido).
// A leitura usa os setters comuns: disparam os mesmos sinais da edição do usuário
// (textChanged, toggled, currentIndexChanged, ItemIndexMudou...).
// Um arquivo que existe e não pode ser lido, ou não pode ser gravado: EzErro.
void GravarComponentes(QWidget *_AContainer, const QString &_AArquivo);
void LerComponentes(QWidget *_AContainer, const QString &_AArquivo);
// O mesmo sobre um arquivo já carregado: um job com muitas seções é lido uma vez só.
void LerComponentes(QWidget *_AContainer, const TzIniArquivo &_AIni);

// Arquivo de fato para um nome dado (vazio: caminho do programa + ".ini").
QString ArquivoComponentes(const QString &_AArquivo);
