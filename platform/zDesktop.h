#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Integração com a área de trabalho do freedesktop: associação de tipo de arquivo e abertura
// de páginas no navegador. Falhas saem como std::runtime_error com a mensagem em português.
namespace zDesktop {

struct TzRegistroTipo
{
    QString Icone;               // caminho ou nome de ícone; pode ser vazio
    QString NomeTipo;            // "zBackup"
    QString Programa;            // caminho do programa que abre os arquivos
    QString Extensao;            // sem ponto: "zbk"
    QString ParametrosImpressao; // vazio: sem ação de impressão
};

// Nomes derivados do tipo: "application/x-zbackup" e "zmalvero-zbackup" (base do .xml e do .desktop).
QString TipoMime(const QString &_ANomeTipo);
QString NomeArquivos(const QString &_ANomeTipo);

// Um argumento da linha Exec de um .desktop, entre aspas quando preciso, com "%" dobrado e o
// escape de valores de texto aplicado por cima.
QString ArgumentoExec(const QString &_AArgumento);

// Conteúdo dos arquivos gerados.
QString TextoPacoteMime(const TzRegistroTipo &_ARegistro);
QString TextoArquivoDesktop(const TzRegistroTipo &_ARegistro);

// mimeapps.list com "tipo=desktop;" em [Default Applications]; o resto fica como estava.
QString DefinirPadraoMimeApps(const QString &_ATexto, const QString &_ATipoMime, const QString &_ADesktop);
// Tira o tipo de [Default Applications] (escolhas de outras áreas de trabalho que passariam na frente).
QString RemoverPadraoMimeApps(const QString &_ATexto, const QString &_ATipoMime);

// $XDG_DATA_HOME e $XDG_CONFIG_HOME (absolutos), senão ~/.local/share e ~/.config; sem "/" no fim.
QString PastaDadosUsuario();
QString PastaConfigUsuario();
// $XDG_DATA_DIRS (só os absolutos), senão /usr/local/share e /usr/share; sem "/" no fim.
QStringList PastasDadosSistema();

// Se o tipo já está registrado para todos numa pasta de dados do sistema: o pacote MIME com o
// nosso nome (o que o pacote instala) ou o tipo no banco MIME compilado (mime/globs2).
bool TipoRegistradoNoSistema(const TzRegistroTipo &_ARegistro);

// Grava o tipo MIME, o .desktop e o padrão do usuário e roda update-mime-database e
// update-desktop-database quando existem. Com o tipo já registrado no sistema não grava nada
// (o registro do usuário passaria na frente do da instalação) e devolve false.
bool RegistrarTipoArquivo(const TzRegistroTipo &_ARegistro);

// Quem abre URLs; vazio volta ao QDesktopServices::openUrl.
using TzAbridorUrl = std::function<bool(const QUrl &)>;
void DefinirAbridorUrl(TzAbridorUrl _AAbridor);
bool AbrirUrl(const QUrl &_AUrl);

// Recebe o motivo quando o xdg-open não abriu nada.
using TzFalhaAbertura = std::function<void(const QString &)>;
// Pelo xdg-open, sem esperar por ele (um navegador que fica em primeiro plano prenderia quem
// chamou); quando ele não roda ou sai com erro, _AFalhou recebe o motivo, depois, pelo laço
// de eventos. O QDesktopServices diria que abriu assim que o xdg-open começasse.
void AbrirUrlConferida(const QUrl &_AUrl, TzFalhaAbertura _AFalhou);

// "zBackup.htm" -> "zBackup.html": some a extensão (todas as ocorrências), "." vira "_", + ".html".
QString NomeTopicoAjuda(const QString &_ATopico);
// Abre _APastaAjuda + tópico; sem a pasta: "Arquivo de ajuda não encontrado!". Com o abridor
// de teste a recusa é um erro na hora; sem ele a página vai pelo AbrirUrlConferida, e
// _AFalhou recebe a mensagem que diz qual página não abriu e por quê.
void AbrirPaginaAjuda(const QString &_APastaAjuda, const QString &_ATopico, TzFalhaAbertura _AFalhou = {});

} // namespace zDesktop
