/* Tabelas do ERP que os programas usam: avisos, usuários, grupos e direitos.
   Usado pelos testes e pela demonstração; o resto do esquema do ERP não nos diz respeito. */

create table USUARIO (
  CODIGOUSUARIO integer not null primary key,
  LOGIN varchar(63) not null unique,      /* usuário do Firebird, em maiúsculas */
  NOMEUSUARIO varchar(100)
);

create table GRUPOUSUARIO (
  CODIGOGRUPOUSUARIO integer not null primary key,
  DESCRGRUPOUSUARIO varchar(60) not null
);

create table USUARIOGRUPOUSU (
  CODIGOUSUARIO integer not null references USUARIO,
  CODIGOGRUPOUSUARIO integer not null references GRUPOUSUARIO,
  primary key (CODIGOUSUARIO, CODIGOGRUPOUSUARIO)
);

create table DIREITOUSUARIO (
  CODIGOUSUARIO integer not null references USUARIO,
  NOMEDIREITO varchar(60) not null,
  NIVEL char(1) not null,
  primary key (CODIGOUSUARIO, NOMEDIREITO)
);

create table WZJAVISO (
  TIPOWZJAVISO char(1) not null,
  NUMEROWZJAVISO integer not null,
  DATAHORA timestamp,
  ASSUNTO varchar(250),
  TEXTOAVISO blob sub_type text,
  CODIGOUSUARIO integer,
  NUMEROATENDIMENTO integer,
  primary key (TIPOWZJAVISO, NUMEROWZJAVISO)
);

create table WZJAVISODESTIN (
  TIPOWZJAVISO char(1) not null,
  NUMEROWZJAVISO integer not null,
  CODIGOUSUARIO integer not null,
  DATAHORALEITURA timestamp,
  primary key (TIPOWZJAVISO, NUMEROWZJAVISO, CODIGOUSUARIO),
  foreign key (TIPOWZJAVISO, NUMEROWZJAVISO) references WZJAVISO
);

commit;

/* Cada usuário do ERP lê, ao entrar, o próprio cadastro, os grupos e os direitos. */
grant select on USUARIO to public;
grant select on GRUPOUSUARIO to public;
grant select on USUARIOGRUPOUSU to public;
grant select on DIREITOUSUARIO to public;
commit;
