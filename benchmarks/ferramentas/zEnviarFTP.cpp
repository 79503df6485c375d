// Um envio por FTP (o cliente do estágio), para o benchmark-ftp.sh comparar com o curl -T.
// Uso: zEnviarFTP HOST PORTA USUARIO ARQUIVO NOME_REMOTO   (senha: ZM_SENHA_FTP)
#include "backup/envio/zClienteFTP.h"
#include "shared/zExcecao.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "Uso: zEnviarFTP HOST PORTA USUARIO ARQUIVO NOME_REMOTO\n");
        return 2;
    }
    try {
        TzClienteFTP c;
        c.Host = args[1];
        c.Porta = args[2].toInt();
        c.Usuario = args[3];
        c.Senha = qEnvironmentVariable("ZM_SENHA_FTP");
        c.Conectar();
        c.Armazenar(args[4], args[5]);
        c.Desconectar();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", MensagemDaExcecao(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
