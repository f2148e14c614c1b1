#!/usr/bin/perl
# How the readers Koha is built on see a file of records: MARC::Record (ISO 2709), MARC::File::XML
# (MARCXML) and MARC::File::MARCMaker (MARC text) print each record they read as lines, and MARC::Lint
# prints its warnings. The tool tests compare these lines for the program's outputs and for yaz's own
# conversion of the originals.
#
#   perl marc-readers.pl usmarc|xml|marcmaker|lint|count FILE
#
# count: how many records MARC::Record reads and how many it cannot ("19 0"); for a file ending in .xml,
# how many MARC::File::XML reads before it stops ("19").
#
# Record lines: the leader without its length, base address and leader/09 (which say how the record was
# written, not what it holds), then each field with tag, indicators and subfields; UNIMARC's statement of
# the character set (100 $a/26-29) is masked likewise. Text is printed as UTF-8 bytes whether or not the
# reader decoded it. A record that cannot be read prints "unreadable".
use strict;
use warnings;
use MARC::File::USMARC;
use MARC::File::XML (BinaryEncoding => 'utf8', RecordFormat => 'USMARC');
use MARC::File::MARCMaker;
use MARC::Lint;

my ($mode, $path) = @ARGV;
binmode STDOUT;

sub bytes_of {
    my ($text) = @_;
    utf8::encode($text) if utf8::is_utf8($text);
    return $text;
}

sub print_record {
    my ($record) = @_;
    my $leader = $record->leader();
    print bytes_of(substr($leader, 5, 4) . substr($leader, 10, 2) . substr($leader, 17)), "\n";
    for my $field ($record->fields()) {
        if ($field->is_control_field()) {
            print $field->tag(), " ", bytes_of($field->data()), "\n";
            next;
        }
        my $line = $field->tag() . " " . $field->indicator(1) . $field->indicator(2);
        for my $subfield ($field->subfields()) {
            my ($code, $value) = @$subfield;
            $value = bytes_of($value);
            substr($value, 26, 4) = "...." if $field->tag() eq '100' && $code eq 'a' && length($value) >= 30;
            $line .= " \$" . $code . " " . $value;
        }
        print $line, "\n";
    }
    print "\n";
}

my $xml = $mode eq 'xml' || ($mode eq 'count' && $path =~ /\.xml$/);
my $file = $xml ? MARC::File::XML->in($path)
         : $mode eq 'marcmaker' ? MARC::File::MARCMaker->in($path)
         : MARC::File::USMARC->in($path);
die "cannot open $path\n" unless $file;
if ($mode eq 'count') {
    my ($read, $unreadable) = (0, 0);
    while (1) {
        my $record = eval { $file->next() };
        if ($@) {
            $unreadable++;
            last if $xml;
            next;
        }
        last unless $record;
        $read++;
    }
    print $xml ? "$read" : "$read $unreadable";
    exit 0;
}
my $lint = MARC::Lint->new();
while (1) {
    my $record = eval { $file->next() };
    if ($@) {
        print "unreadable\n";
        last if $mode eq 'xml';  # the XML reader cannot go on after a fault
        next;
    }
    last unless $record;
    if ($mode eq 'lint') {
        $lint->check_record($record);
        print bytes_of($_), "\n" for $lint->warnings();
        print "\n";
    } else {
        print_record($record);
    }
}
