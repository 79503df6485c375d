#pragma once
#include <QString>
#include <QStringList>

// Como o programa começa, decidido pelos argumentos: [job] [palavra auto] [palavra restore].
struct TzModoInicio
{
    QString Arquivo;         // arquivo do job
    bool Automatico = false; // roda o job uma vez e fecha
    bool Restore = false;    // teste de restore (só vale no automático)
};

// Nome do argumento (depois da última "/") sem a extensão (a partir do último ".").
QString NomeSemExtensao(const QString &_AArgumento);
// O nome sem extensão termina com "auto" / "restore", sem diferenciar caixa.
bool EhPalavraAutomatica(const QString &_AArgumento);
bool EhPalavraRestore(const QString &_AArgumento);
// Caminho do programa com a extensão trocada por ".zbk".
QString ArquivoJobPadrao(const QString &_ACaminhoPrograma);

TzModoInicio DecidirModoInicio(const QStringList &_AArgumentos, const QString &_ACaminhoPrograma);
// Só a palavra automática do 1º ou 2º argumento; serve antes de a aplicação existir.
bool EhModoAutomatico(const QStringList &_AArgumentos);

// Plataformas do Qt (lista com ";") para o modo automático quando há tela: a do X ("xcb") e/ou a
// do Wayland e, de reserva, "offscreen", para que uma tela que não atende (DISPLAY de uma sessão
// já encerrada) não derrube o backup da noite. Vazio quando não há o que mudar: plataforma já
// escolhida (_AEscolhida, o QT_QPA_PLATFORM) ou nenhuma tela.
QString PlataformasDoAutomatico(const QString &_AEscolhida, const QString &_ADisplay, const QString &_AWayland);
