# Makes connections to the given address and port hang: the kernel drops them while the backlog is full.
use strict;
use warnings;
use Socket;

my $address = sockaddr_in($ARGV[1], inet_aton($ARGV[0]));
socket(my $listener, PF_INET, SOCK_STREAM, 0) or die "socket: $!";
bind($listener, $address) and listen($listener, 0) or die "listen: $!";
socket(my $filler, PF_INET, SOCK_STREAM, 0) or die "socket: $!";
connect($filler, $address) or die "connect: $!";
syswrite(STDOUT, "hanging\n");
sleep;
